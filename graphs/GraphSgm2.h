// GraphMu1's twin for sigma2: the posterior density window of sigma2.
#pragma once

#include "graphs/DensityWindow.h"

namespace Kestrane {

class GraphSgm2 : public DensityWindow {
    Q_OBJECT

public:
    explicit GraphSgm2(QWidget* parent = nullptr);

private:
    void Load() override;
    void GraphSgm2_Load();
};

}  // namespace Kestrane
