// GraphMu1's twin for sigma1: the posterior density window of sigma1.
#pragma once

#include "graphs/DensityWindow.h"

namespace Kestrane {

class GraphSgm1 : public DensityWindow {
    Q_OBJECT

public:
    explicit GraphSgm1(QWidget* parent = nullptr);

private:
    void Load() override;
    void GraphSgm1_Load();
};

}  // namespace Kestrane
