#include "graphs/GraphMu2.h"

namespace Kestrane {

GraphMu2::GraphMu2(QWidget* parent) : DensityWindow(Param::Mu2, parent) {}

void GraphMu2::Load()
{
    GraphMu2_Load();
}

void GraphMu2::GraphMu2_Load()
{
    Graph_Load();
}

}  // namespace Kestrane
