#include "graphs/GraphMu1.h"

namespace Kestrane {

GraphMu1::GraphMu1(QWidget* parent) : DensityWindow(Param::Mu1, parent) {}

void GraphMu1::Load()
{
    GraphMu1_Load();
}

void GraphMu1::GraphMu1_Load()
{
    Graph_Load();
}

}  // namespace Kestrane
