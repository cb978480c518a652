// GraphMu1's twin for rho: the posterior density window of rho.
#pragma once

#include "graphs/DensityWindow.h"

namespace Kestrane {

class GraphRho : public DensityWindow {
    Q_OBJECT

public:
    explicit GraphRho(QWidget* parent = nullptr);

private:
    void Load() override;
    void GraphRho_Load();
};

}  // namespace Kestrane
