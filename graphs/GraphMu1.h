// GraphMu1: the posterior density window of mu1.
#pragma once

#include "graphs/DensityWindow.h"

namespace Kestrane {

class GraphMu1 : public DensityWindow {
    Q_OBJECT

public:
    explicit GraphMu1(QWidget* parent = nullptr);

private:
    void Load() override;
    void GraphMu1_Load();
};

}  // namespace Kestrane
