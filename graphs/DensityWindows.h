// The five density window types, one per parameter: GraphMu1, GraphMu2,
// GraphSgm1, GraphSgm2 and GraphRho. Each is DensityWindow on its row of
// the variants table with its own load handler, which runs Graph_Load; all
// they do is in DensityWindow. MakeDensityWindow chooses the type by the
// parameter, for callers that know it only at run time.
#pragma once

#include <memory>

#include "cmmn/Param.h"
#include "graphs/DensityWindow.h"

namespace Kestrane {

class GraphMu1 : public DensityWindow {
    Q_OBJECT

public:
    explicit GraphMu1(QWidget* parent = nullptr) : DensityWindow(Param::Mu1, parent) {}

private:
    void Load() override { GraphMu1_Load(); }
    void GraphMu1_Load() { Graph_Load(); }
};

class GraphMu2 : public DensityWindow {
    Q_OBJECT

public:
    explicit GraphMu2(QWidget* parent = nullptr) : DensityWindow(Param::Mu2, parent) {}

private:
    void Load() override { GraphMu2_Load(); }
    void GraphMu2_Load() { Graph_Load(); }
};

class GraphSgm1 : public DensityWindow {
    Q_OBJECT

public:
    explicit GraphSgm1(QWidget* parent = nullptr) : DensityWindow(Param::Sgm1, parent) {}

private:
    void Load() override { GraphSgm1_Load(); }
    void GraphSgm1_Load() { Graph_Load(); }
};

class GraphSgm2 : public DensityWindow {
    Q_OBJECT

public:
    explicit GraphSgm2(QWidget* parent = nullptr) : DensityWindow(Param::Sgm2, parent) {}

private:
    void Load() override { GraphSgm2_Load(); }
    void GraphSgm2_Load() { Graph_Load(); }
};

class GraphRho : public DensityWindow {
    Q_OBJECT

public:
    explicit GraphRho(QWidget* parent = nullptr) : DensityWindow(Param::Rho, parent) {}

private:
    void Load() override { GraphRho_Load(); }
    void GraphRho_Load() { Graph_Load(); }
};

// GraphMu1 for Param::Mu1, ... GraphRho for Param::Rho; not shown yet.
std::unique_ptr<DensityWindow> MakeDensityWindow(Param p, QWidget* parent = nullptr);

}  // namespace Kestrane
