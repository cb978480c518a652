#include "graphs/GraphRho.h"

namespace Kestrane {

GraphRho::GraphRho(QWidget* parent) : DensityWindow(Param::Rho, parent) {}

void GraphRho::Load()
{
    GraphRho_Load();
}

void GraphRho::GraphRho_Load()
{
    Graph_Load();
}

}  // namespace Kestrane
