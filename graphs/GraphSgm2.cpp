#include "graphs/GraphSgm2.h"

namespace Kestrane {

GraphSgm2::GraphSgm2(QWidget* parent) : DensityWindow(Param::Sgm2, parent) {}

void GraphSgm2::Load()
{
    GraphSgm2_Load();
}

void GraphSgm2::GraphSgm2_Load()
{
    Graph_Load();
}

}  // namespace Kestrane
