// GraphMu1's twin for mu2: the posterior density window of mu2.
#pragma once

#include "graphs/DensityWindow.h"

namespace Kestrane {

class GraphMu2 : public DensityWindow {
    Q_OBJECT

public:
    explicit GraphMu2(QWidget* parent = nullptr);

private:
    void Load() override;
    void GraphMu2_Load();
};

}  // namespace Kestrane
