// MyForm: the main window. GO runs the one analysis of a program run (data
// phase, tuning stages, main run) and opens the mu1 density window; the five
// parameter buttons open density windows; Summary opens the summary of the
// main run (SummaryWindow); Close closes the report and the program. The
// window owns the report writer `fout` from the confirmation of the output
// dialog until Close, and lends it to each density window.
#pragma once

#include <QDialog>
#include <QPointer>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "analysis/AnalysisRun.h"
#include "cmmn/Param.h"
#include "input/DataInput.h"
#include "input/DataReader.h"
#include "input/DataSet.h"
#include "input/ParseLine.h"
#include "report/ReportWriter.h"
#include "summary/ExactReference.h"
#include "summary/RunSummary.h"

class QLabel;
class QPushButton;
class QCloseEvent;

namespace Kestrane {

class FileDialog;
class SummaryWindow;

class MyForm : public QDialog {
    Q_OBJECT

public:
    // Each sampler run of the analysis shows its progress in a
    // DispMessageWindow of its own.
    explicit MyForm(QWidget* parent = nullptr);
    // The analysis run gets `hooks`: each sampler's progress view from
    // hooks.views, and hooks.maxStages; a close request is the window's own
    // stop request, whatever hooks.stopRequested holds.
    explicit MyForm(RunHooks hooks, QWidget* parent = nullptr);
    ~MyForm() override;

    // Field pos of a data line; the reading itself is shared with the batch tool.
    std::string SeekStr(std::string_view str, int pos) const;
    // Factor for a proposal width at acceptance rate acpt_r (counts into ck).
    double scale_sgm(double acpt_r, int& ck) const;

protected:
    void setVisible(bool visible) override;
    // The title bar and the system menu close as the Close button does.
    void closeEvent(QCloseEvent* event) override;
    // Escape does not close the main window; only Close and the title bar do.
    void reject() override;

private:
    void InitializeComponent();
    void MyForm_Load();
    void buttonGO_Click();
    void buttonClose_Click();
    void buttonMu1_Click() { OpenGraph(Param::Mu1); }
    void buttonMu2_Click() { OpenGraph(Param::Mu2); }
    void buttonSgm1_Click() { OpenGraph(Param::Sgm1); }
    void buttonSgm2_Click() { OpenGraph(Param::Sgm2); }
    void buttonRho_Click() { OpenGraph(Param::Rho); }
    void buttonSummary_Click();

    // The phases of GO.
    bool AskFile(FileDialog& dialog, const char* title, const QString& filter, QString& path);
    // The report would replace the data file: refused with a message.
    bool IsSameFile(const QString& inputPath, const QString& reportPath);
    // The input step with its notices, rows left out and refusals in
    // message boxes; nothing where the file is refused or no columns were
    // chosen.
    std::optional<DataInput> ReadInput(const QString& path);
    // The columns of x and y of a CSV or TSV table: asks for them where the
    // default choice is not plain or leaves identifiers out for their names
    // or values; nothing where the user closes the window.
    std::optional<cmmn::Expected<std::array<int, 2>, DataError>> ChooseTableColumns(const Table& table);
    bool CreateReport(const QString& path);
    void ShowRunning();
    void ShowFinished();
    // What the summary needs of each sampler run: the streams (the draws
    // come with the run's posterior).
    void ObserveRun(const SamplerRun& run);
    // The summary of the finished run, computed at its first showing.
    const RunSummary& Summary();
    // The summary of chains 1 to 4, as kestrane-batch --chains 4 --summary
    // computes it, or nullptr while chains 2 to 4 run: the first call starts
    // them on threads of their own, the report untouched.
    const RunSummary* FourChainSummary();
    // Chains 2 to 4 are done: their draws and summary kept, the open
    // summary window told (or why they could not serve).
    void FourChainsDone(std::vector<ChainRun> others, std::optional<RunSummary> summary);
    // The pictures of --plots for the run into `folder`, with chains 2 to 4
    // where `fourChains`; never over the data file or the report.
    cmmn::Expected<void, QString> SaveFigures(const QString& folder, bool fourChains);
    // The summary window, modal over `owner`: the main window or an open
    // density window, whose context menu offers it.
    void OpenSummary(QWidget* owner);

    // The density window of p, modal, with the report writer lent to it;
    // what each parameter button does, and GO after the run.
    void OpenGraph(Param p);
    // Closes the report (with its message) and the window.
    void FinishClose();
    // Runs Close now, or once the analysis or density window in progress has
    // ended; the report is never closed under a writer still using it.
    void RequestClose();

    QLabel* label1 = nullptr;
    QPushButton* buttonGO = nullptr;
    QPushButton* buttonClose = nullptr;
    FileDialog* openFileDialog1 = nullptr;
    FileDialog* saveFileDialog1 = nullptr;
    QPushButton* buttonMu1 = nullptr;
    QPushButton* buttonMu2 = nullptr;
    QPushButton* buttonSgm1 = nullptr;
    QPushButton* buttonSgm2 = nullptr;
    QPushButton* buttonRho = nullptr;
    QPushButton* buttonSummary = nullptr;
    QObject* components = nullptr;
    std::unique_ptr<ReportWriter> fout;
    RunHooks hooks_;

    // The main run's posterior, which each density window is handed; its
    // chain order is kept for the pictures and the other chains' summary.
    Posterior posterior_;
    // The data, for the data picture and chains 2 to 4.
    std::optional<DataFile> file_;
    // The summary's makings, from the run's start until it is first shown.
    RunSettings settings_;
    std::string reportPath_;  // the report chosen, which the summary never replaces
    RunResult run_;           // without its posterior, which is posterior_
    std::future<RhoPosterior> exact_;
    std::future<ExactReference> reference_;  // the exact draws' figures, the paired Bayes factor
    long long pairs_ = 0;
    std::future<ChainFigures> figures_;  // after posterior_, so that it ends first
    std::optional<RunSummary> summary_;
    // The exact figures, taken from their tasks at the summary's first showing.
    std::optional<RhoPosterior> exactRho_;
    std::optional<ExactReference> exactReference_;
    // Chains 2 to 4 and their summary, once done; a running task after
    // everything it reads, so that it ends first.
    std::vector<ChainRun> others_;
    std::optional<RunSummary> fourSummary_;
    QPointer<SummaryWindow> summaryWindow_;
    std::jthread chains_;  // asked to stop and joined first as the form goes

    bool loaded_ = false;
    int busy_ = 0;  // an analysis or a density window is running
    bool closeRequested_ = false;
};

}  // namespace Kestrane
