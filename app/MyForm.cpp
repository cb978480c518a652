#include "app/MyForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <thread>
#include <utility>
#include <variant>

#include "analysis/AnalysisRun.h"
#include "analysis/RunMessages.h"
#include "app/ColumnDialog.h"
#include "app/DispMessageWindow.h"
#include "app/SummaryWindow.h"
#include "cmmn/ParallelFor.h"
#include "cmmn/Workers.h"
#include "graphs/DensityWindows.h"
#include "graphs/PicturePainting.h"
#include "graphs/PlotWriter.h"
#include "input/DataInput.h"
#include "input/DataShift.h"
#include "input/InputMessages.h"
#include "input/TableReader.h"
#include "output/ReplacingFile.h"
#include "platform/Translations.h"
#include "report/ReportMessages.h"
#include "summary/ExactReference.h"
#include "summary/InputSettings.h"
#include "toolkit/Toolkit.h"

namespace Kestrane {

namespace {

constexpr double kLabelPoints = 10.8;
const char kTextFilter[] = "Text File (*.txt)|*.txt";
// The open dialog offers tables beside the marker files: after its first
// entry, every data file in the user's language, chosen whenever it opens,
// its third reads the chosen file as a table whatever its name.
const char kOpenFilterEntries[] =
    "|*.txt;*.csv;*.tsv|Text File (*.txt)|*.txt|CSV File (*.csv *.tsv)|*.csv;*.tsv|All "
    "Files (*)|*";
constexpr int kTableFilterIndex = 3;

// The parameter buttons in kParams order: object name and design place; the
// text is the parameter's long name.
struct ParamButton {
    const char* name;
    int left, top, width, height;
};

const ParamButton kParamButtons[] = {{"buttonMu1", 41, 181, 56, 26},
                                     {"buttonMu2", 179, 181, 56, 26},
                                     {"buttonSgm1", 41, 241, 56, 23},
                                     {"buttonSgm2", 179, 241, 56, 23},
                                     {"buttonRho", 112, 136, 56, 23}};
static_assert(std::size(kParamButtons) == std::size(kParams));

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const LayoutScale& scale,
                        int left, int top, int width, int height)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    Place(*button, scale, left, top, width, height);
    return button;
}

// Holds a counter up for the length of a scope.
class BusyScope {
public:
    explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
    ~BusyScope() { --busy_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& busy_;
};

// The columns of a table as the column window lists them, identifiers last,
// and why each identifier was left out.
std::pair<std::vector<ColumnDialog::Column>, std::vector<std::string>>
ColumnsToChoose(const Table& table, const ColumnChoice& choice)
{
    std::vector<ColumnDialog::Column> columns;
    std::vector<bool> identifier(static_cast<std::size_t>(table.columns), false);
    for (const Identifier& id : choice.identifiers)
        identifier[static_cast<std::size_t>(id.column)] = true;
    for (const int c : ListedColumns(table, choice)) {
        const auto at = static_cast<std::size_t>(c);
        columns.push_back({at < table.header.size() ? table.header[at] : std::string(), c, identifier[at]});
    }
    std::vector<std::string> notes;
    for (const Identifier& id : choice.identifiers)
        notes.push_back(LeftOutColumnText(table, id));
    return {columns, notes};
}

// Each sampler run shows its progress in a DispMessageWindow of its own.
RunHooks WindowHooks()
{
    RunHooks hooks;
    hooks.views = [] { return std::make_unique<DispMessageWindow>(); };
    return hooks;
}

}  // namespace

MyForm::MyForm(QWidget* parent) : MyForm(WindowHooks(), parent) {}

MyForm::MyForm(RunHooks hooks, QWidget* parent) : QDialog(parent), hooks_(std::move(hooks))
{
    hooks_.stopRequested = [this] { return closeRequested_; };
    hooks_.observer = [this, outer = std::move(hooks_.observer)](const SamplerRun& run) {
        if (outer)
            outer(run);
        ObserveRun(run);
    };
    InitializeComponent();
}

MyForm::~MyForm()
{
    // Chains 2 to 4 still running end after their current tuning stage.
    chains_.request_stop();
}

void MyForm::InitializeComponent()
{
    components = new QObject(this);
    const LayoutScale scale = ScaleFor(*this, kDesignCell);

    label1 = new QLabel("GOボタンをクリックして下さい", this);
    label1->setObjectName("label1");
    label1->setFont(DesignFont(kUiGothic, kLabelPoints));
    PlaceAutoSize(*label1, scale, 23, 51);

    buttonGO = MakeButton(this, "buttonGO", "GO", scale, 41, 95, 56, 25);
    buttonClose = MakeButton(this, "buttonClose", "Close", scale, 179, 95, 56, 25);

    openFileDialog1 = new FileDialog(FileDialog::Mode::Open, components);
    openFileDialog1->setObjectName("openFileDialog1");
    saveFileDialog1 = new FileDialog(FileDialog::Mode::Save, components);
    saveFileDialog1->setObjectName("saveFileDialog1");

    QPushButton** paramButtons[] = {&buttonMu1, &buttonMu2, &buttonSgm1, &buttonSgm2, &buttonRho};
    void (MyForm::*const clicks[])() = {&MyForm::buttonMu1_Click, &MyForm::buttonMu2_Click,
                                        &MyForm::buttonSgm1_Click, &MyForm::buttonSgm2_Click,
                                        &MyForm::buttonRho_Click};
    for (std::size_t i = 0; i < std::size(kParams); ++i) {
        const Param p = kParams[i];
        const ParamButton& place = kParamButtons[i];
        QPushButton*& button = *paramButtons[i];
        button = MakeButton(this, place.name, std::string(LongName(p)).c_str(), scale, place.left, place.top,
                            place.width, place.height);
        connect(button, &QPushButton::clicked, this, clicks[i]);
    }
    // In the free cell between sigma1 and sigma2, under rho.
    buttonSummary = MakeButton(this, "buttonSummary", "", scale, 112, 241, 56, 23);
    buttonSummary->setText(tr("Summary"));

    QWidget* tabOrder[] = {buttonGO,   buttonClose, buttonMu1, buttonMu2,
                           buttonSgm1, buttonSgm2,  buttonRho, buttonSummary};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    setObjectName("MyForm");
    setWindowTitle("MyForm");
    resize(scale.X(279), scale.Y(301));

    connect(buttonGO, &QPushButton::clicked, this, &MyForm::buttonGO_Click);
    connect(buttonClose, &QPushButton::clicked, this, &MyForm::buttonClose_Click);
    connect(buttonSummary, &QPushButton::clicked, this, &MyForm::buttonSummary_Click);
}

std::string MyForm::SeekStr(std::string_view str, int pos) const
{
    return Kestrane::SeekStr(str, pos);
}

double MyForm::scale_sgm(double acpt_r, int& ck) const
{
    return Kestrane::scale_sgm(acpt_r, ck);
}

void MyForm::setVisible(bool visible)
{
    if (visible && !loaded_) {
        loaded_ = true;
        MyForm_Load();
    }
    QDialog::setVisible(visible);
}

void MyForm::MyForm_Load()
{
    // While the user chooses the files: the first density window then
    // finds the picture font open.
    QTimer::singleShot(0, this, [] { WarmPicturePainting(); });
    for (QPushButton* button : {buttonMu1, buttonMu2, buttonSgm1, buttonSgm2, buttonRho, buttonSummary})
        button->setEnabled(false);
}

void MyForm::buttonGO_Click()
{
    QString inputPath;
    QString reportPath;
    const QString openFilter = tr("Data Files (*.txt *.csv *.tsv)") + QString::fromUtf8(kOpenFilterEntries);
    if (!AskFile(*openFileDialog1, "入力データファイル名 ?", openFilter, inputPath))
        return;
    if (!AskFile(*saveFileDialog1, "出力データファイル名 ?", QString::fromUtf8(kTextFilter), reportPath))
        return;
    if (IsSameFile(inputPath, reportPath))
        return;
    reportPath_ = reportPath.toStdString();
    std::optional<DataInput> input = ReadInput(inputPath);
    if (!input || !CreateReport(reportPath))
        return;

    // Named as the batch tool names it, so that the two summaries agree.
    settings_ =
        NewRunSettings(std::filesystem::absolute(inputPath.toStdString()).lexically_normal().string());
    TakeDataInput(settings_, *input);
    std::optional<DataFile> file = std::move(input->file);
    if (settings_.shift.Any())
        ShowMessageBox(this, QString::fromStdString(DataErrorText(ShiftNotice(file->path, settings_.shift))));
    // The exact posterior of rho needs the number of pairs and r alone: it
    // is computed while the chain runs.
    exact_ = cmmn::StartTask([n = file->data.n(), r = file->summary.r] { return ExactRhoPosterior(n, r); });
    // So are the exact posterior's independent draws and the paired Bayes
    // factor, on a generator stream of their own.
    pairs_ = file->data.n();
    reference_ = cmmn::StartTask([pairs = PairsFiguresOf(*file), t = PairedT(file->data)] {
        ExactRequest request;
        request.workers = cmmn::Workers();
        return MakeExactReference(pairs, t, request);
    });
    {
        const BusyScope busy(busy_);
        ShowRunning();
        WriteDataSections(*fout, *file);
        // A close request made during a tuning stage ends the run at the
        // end of that stage; one made during the main run waits for it.
        RunResult run = TuneAndRun(*fout, *file, hooks_);
        if (run.end == RunEnd::Done) {
            // The sample store is filled once, from the posterior that the
            // density windows and the summary are handed.
            posterior_ = std::exchange(run.posterior, {});
            FillSampleStore(posterior_);
        }
        run_ = std::move(run);
        settings_.stages = run_.stages;
        file_ = std::move(file);
        if (run_.end == RunEnd::StageLimit) {
            // Nothing is left to show: the report keeps its stage blocks and
            // is closed as Close closes it.
            ShowMessageBox(this, QString::fromStdString(StageLimitMessage(run_.stages)));
            closeRequested_ = true;
        } else if (!closeRequested_) {
            ShowFinished();
            OpenGraph(Param::Mu1);
        }
    }
    if (closeRequested_)
        FinishClose();
}

bool MyForm::AskFile(FileDialog& dialog, const char* title, const QString& filter, QString& path)
{
    dialog.Title = QString::fromUtf8(title);
    dialog.Filter = filter;
    dialog.FileName.clear();
    if (!dialog.ShowDialog(this))
        return false;
    path = dialog.FileName;
    return true;
}

bool MyForm::IsSameFile(const QString& inputPath, const QString& reportPath)
{
    const auto checked = CheckReportPath(inputPath.toStdString(), reportPath.toStdString());
    if (checked)
        return false;
    ShowMessageBox(this, QString::fromStdString(DataErrorText(checked.error())));
    return true;
}

std::optional<DataInput> MyForm::ReadInput(const QString& path)
{
    const auto show = [this](const std::string& text) { ShowMessageBox(this, QString::fromStdString(text)); };
    InputRequest request;
    if (openFileDialog1->FilterIndex == kTableFilterIndex)
        request.format = DataFormat::Table;
    // The open dialog lists tables beside the marker files: a table is read
    // as one whatever its name, without a word.
    request.tellUtf16Table = false;
    InputSteps steps;
    steps.notice = [&show](const DataError& notice) { show(DataErrorText(notice)); };
    steps.chooseColumns = [this](const Table& table) { return ChooseTableColumns(table); };
    steps.rowsLeftOut = [&show](const TablePairs& pairs) { show(DroppedRowsText(pairs)); };
    auto read = ReadDataInput(path.toStdString(), request, steps);
    if (!read)
        return std::nullopt;
    if (!*read) {
        show(DataErrorText(read->error()));
        return std::nullopt;
    }
    return std::move(read->value());
}

std::optional<cmmn::Expected<std::array<int, 2>, DataError>> MyForm::ChooseTableColumns(const Table& table)
{
    const ColumnChoice choice = DefaultColumns(table);
    // The window asks where the choice is not plain, and where it rests on
    // a guess the user should see: identifiers left out for their names or
    // values. Row numbers alone are certain and left out without a word.
    if (choice.ambiguous || choice.unclear || choice.Guessed()) {
        const auto [columns, notes] = ColumnsToChoose(table, choice);
        const auto preset = [&choice](std::size_t k) {
            return k < choice.candidates.size() ? choice.candidates[k] : -1;
        };
        ColumnDialog dialog(columns, preset(0), preset(1), notes, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::array<int, 2>{dialog.XIndex(), dialog.YIndex()};
    }
    return ChosenColumns(table, choice);
}

bool MyForm::CreateReport(const QString& path)
{
    auto writer = std::make_unique<ReportWriter>();
    if (const auto created = writer->Create(path.toStdString()); !created) {
        ShowMessageBox(this, QString::fromStdString(ReportFailureText(writer->Failure(), created.error())));
        return false;
    }
    fout = std::move(writer);
    return true;
}

void MyForm::ShowRunning()
{
    buttonGO->setEnabled(false);
    SetAutoSizeText(*label1, "計算中です。");
}

void MyForm::ShowFinished()
{
    for (QPushButton* button : {buttonMu1, buttonMu2, buttonSgm1, buttonSgm2, buttonRho, buttonSummary})
        button->setEnabled(true);
    SetAutoSizeText(*label1, "ボタンをクリックして下さい。");
}

void MyForm::OpenGraph(Param p)
{
    {
        const BusyScope busy(busy_);
        const std::unique_ptr<DensityWindow> graph = MakeDensityWindow(p, this);
        graph->fout = fout.get();
        graph->SetPosterior(posterior_);
        graph->openSummary = [this, window = graph.get()] { OpenSummary(window); };
        graph->exec();
    }
    if (closeRequested_ && busy_ == 0)
        FinishClose();
}

void MyForm::ObserveRun(const SamplerRun& run)
{
    if (!run.main) {
        settings_.tuningStreams.push_back(run.nJump);
        return;
    }
    settings_.mainStream = run.nJump;
}

const RunSummary& MyForm::Summary()
{
    if (!summary_) {
        // Computed only when asked for, so that the density windows never
        // share the processors with it.
        figures_ = StartChainSummaries(posterior_);
        const ChainsResult run{run_, {}};
        exactRho_ = exact_.get();
        exactReference_ = reference_.get();
        summary_ = MakeRunSummary(figures_.get(), run, settings_, *exactRho_, pairs_, exactReference_);
    }
    return *summary_;
}

const RunSummary* MyForm::FourChainSummary()
{
    if (fourSummary_)
        return &*fourSummary_;
    if (chains_.joinable())
        return nullptr;
    Summary();  // the exact figures, which the four chains' summary shares
    chains_ = std::jthread([this](std::stop_token stop) {
        const cmmn::HeldThreads own(cmmn::ProcessThreads(), 1);
        constexpr int kChains = 4;
        std::vector<ChainRun> others(kChains - 1);
        // The chains as kestrane-batch --chains 4 runs them: each a function
        // of the data and its index alone.
        cmmn::ParallelFor(kChains - 1, kChains - 1, [&](std::size_t k) {
            RunHooks hooks;
            hooks.stopRequested = [&stop] { return stop.stop_requested(); };
            others[k] = RunDispersedChain(*file_, static_cast<int>(k) + 1, hooks);
        });
        std::optional<RunSummary> summary;
        if (std::all_of(others.begin(), others.end(),
                        [](const ChainRun& c) { return c.end == RunEnd::Done; })) {
            const ChainsResult run{run_, others};
            summary = MakeRunSummary(StartChainSummaries(posterior_, others).get(), run, settings_,
                                     *exactRho_, pairs_, exactReference_);
        }
        QMetaObject::invokeMethod(
            this,
            [this, others = std::move(others), summary = std::move(summary)]() mutable {
                FourChainsDone(std::move(others), std::move(summary));
            },
            Qt::QueuedConnection);
    });
    return nullptr;
}

void MyForm::FourChainsDone(std::vector<ChainRun> others, std::optional<RunSummary> summary)
{
    if (!summary) {
        if (chains_.get_stop_token().stop_requested())
            return;
        const auto unsettled = std::find_if(others.begin(), others.end(),
                                            [](const ChainRun& c) { return c.end != RunEnd::Done; });
        ShowMessageBox(summaryWindow_ != nullptr ? static_cast<QWidget*>(summaryWindow_.data()) : this,
                       tr("Chain %1 was stopped after %2 tuning stages: its proposal widths did not settle. "
                          "The summary of chain 1 alone stands.")
                           .arg(unsettled->chain + 1)
                           .arg(unsettled->stages.size()));
        return;
    }
    others_ = std::move(others);
    fourSummary_ = std::move(summary);
    if (summaryWindow_ != nullptr)
        summaryWindow_->FourChainsReady();
}

cmmn::Expected<void, QString> MyForm::SaveFigures(const QString& folder, bool fourChains)
{
    const std::string path = std::filesystem::absolute(folder.toStdString()).lexically_normal().string();
    RunFiles files;  // the desktop program writes no other file of the run
    files.data = settings_.dataFile;
    files.report = std::filesystem::absolute(reportPath_).lexically_normal().string();
    if (const auto checked = PicturePathClash(path, files); !checked)
        return QString::fromStdString(checked.error());
    // As kestrane-batch --plots draws them for the same data, at its
    // default sizes.
    PlotRequest request(path);
    request.data = &file_->data;
    request.xName = settings_.xColumn;
    request.yName = settings_.yColumn;
    Summary();
    if (std::fabs(settings_.r) < 1)
        request.exactRho = &*exactRho_;
    const std::span<const ChainRun> others =
        fourChains ? std::span<const ChainRun>(others_) : std::span<const ChainRun>();
    if (const auto drawn = WritePlots(request, posterior_, others); !drawn)
        return QString::fromStdString(drawn.error());
    return {};
}

void MyForm::OpenSummary(QWidget* owner)
{
    {
        const BusyScope busy(busy_);
        SummaryHooks hooks;
        hooks.saveFigures = [this](const QString& folder, bool four) { return SaveFigures(folder, four); };
        hooks.fourChains = [this] { return FourChainSummary(); };
        SummaryWindow window(Summary(), {settings_.dataFile, reportPath_}, owner, std::move(hooks));
        summaryWindow_ = &window;
        window.exec();
    }
    if (closeRequested_ && busy_ == 0)
        FinishClose();
}

void MyForm::buttonSummary_Click()
{
    OpenSummary(this);
}

void MyForm::buttonClose_Click()
{
    buttonClose->setEnabled(false);
    RequestClose();
}

void MyForm::RequestClose()
{
    if (busy_ > 0)
        closeRequested_ = true;
    else
        FinishClose();
}

void MyForm::FinishClose()
{
    closeRequested_ = false;
    if (fout) {
        const QString path = QString::fromStdString(fout->Path());
        const auto closed = fout->Close();
        const ReportFailure failure = fout->Failure();
        fout.reset();
        ShowMessageBox(this, closed ? path + " was saved."
                                    : tr("%1 could not be saved completely: %2")
                                          .arg(path, QString::fromStdString(
                                                         ReportFailureText(failure, closed.error()))));
    }
    done(QDialog::Accepted);
}

void MyForm::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (buttonClose->isEnabled())
        buttonClose_Click();
}

void MyForm::reject() {}

}  // namespace Kestrane
