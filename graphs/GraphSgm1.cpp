#include "graphs/GraphSgm1.h"

namespace Kestrane {

GraphSgm1::GraphSgm1(QWidget* parent) : DensityWindow(Param::Sgm1, parent) {}

void GraphSgm1::Load()
{
    GraphSgm1_Load();
}

void GraphSgm1::GraphSgm1_Load()
{
    Graph_Load();
}

}  // namespace Kestrane
