#include "app/SummaryWindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <tuple>
#include <utility>

#include "app/SummaryGeometry.h"
#include "cmmn/NumberFormat.h"
#include "output/ReplacingFile.h"
#include "platform/Translations.h"
#include "toolkit/Toolkit.h"

namespace Kestrane {

namespace {

const char kCsvFilter[] = "CSV File (*.csv)|*.csv";

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Its widest line and its count of lines.
SummaryParagraph Measure(const QFontMetrics& metrics, const QString& text)
{
    SummaryParagraph p;
    const QStringList lines = text.split('\n');
    for (const QString& line : lines)
        p.width = std::max(p.width, metrics.horizontalAdvance(line));
    p.lines = static_cast<int>(lines.size());
    return p;
}

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The settings' lines without the line end of the last.
std::string Chomped(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

}  // namespace

std::string LocalFigures(const std::string& text)
{
    const cmmn::NumberLocale& loc = cmmn::UserNumberLocale();
    std::string local;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digitAfter = i + 1 < text.size() && IsDigit(text[i + 1]);
        // A decimal point stands between digits; a minus sign before one,
        // where no word or figure ends just before it (mu1-mu2 keeps its hyphen).
        if (c == '.' && digitAfter && i > 0 && IsDigit(text[i - 1]))
            local += loc.decimalPoint;
        else if (c == '-' && digitAfter && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '('))
            local += loc.minusSign;
        else
            local += c;
    }
    return local;
}

SummaryWindow::SummaryWindow(const RunSummary& summary, std::vector<std::string> kept, QWidget* parent,
                             SummaryHooks hooks)
    : QDialog(parent), summary_(summary), shown_(&summary), kept_(std::move(kept)), hooks_(std::move(hooks))
{
    setObjectName("SummaryWindow");
    setWindowTitle(tr("Summary"));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    content_ = new QWidget;
    scroll_->setWidget(content_);

    buttonSave = new QPushButton(tr("Save CSV..."), this);
    buttonSave->setObjectName("buttonSave");
    buttonSave->setAutoDefault(false);
    buttonCopy = new QPushButton(tr("Copy text"), this);
    buttonCopy->setObjectName("buttonCopy");
    buttonCopy->setAutoDefault(false);
    if (hooks_.saveFigures) {
        buttonFigures = new QPushButton(tr("Save figures..."), this);
        buttonFigures->setObjectName("buttonFigures");
        buttonFigures->setAutoDefault(false);
        connect(buttonFigures, &QPushButton::clicked, this, &SummaryWindow::buttonFigures_Click);
        folderDialog = new FileDialog(FileDialog::Mode::Folder, this);
        folderDialog->setObjectName("folderDialog");
    }
    if (hooks_.fourChains) {
        checkChains = new QCheckBox(tr("4 chains"), this);
        checkChains->setObjectName("checkChains");
        connect(checkChains, &QCheckBox::toggled, this, &SummaryWindow::checkChains_Toggled);
    }
    // The paragraph as --text writes it, full stops and all, for a paper in
    // the messages' language; it wraps to the width of the table.
    labelResults = new QLabel(content_);
    labelResults->setObjectName("results");
    labelResults->setTextFormat(Qt::PlainText);
    labelResults->setWordWrap(true);
    labelResults->setTextInteractionFlags(Qt::TextSelectableByMouse);
    saveFileDialog1 = new FileDialog(FileDialog::Mode::Save, this);
    saveFileDialog1->setObjectName("saveFileDialog1");
    connect(buttonSave, &QPushButton::clicked, this, &SummaryWindow::buttonSave_Click);
    connect(buttonCopy, &QPushButton::clicked, this, &SummaryWindow::buttonCopy_Click);
    Show(summary);
}

void SummaryWindow::Show(const RunSummary& summary)
{
    shown_ = &summary;
    for (QLabel* text : texts_)
        delete text;
    texts_.clear();
    const SummaryTableText table = SummaryTable(summary);
    const QFontMetrics metrics(font());
    labelResults->setText(Text(ResultsParagraph(summary)));

    SummarySizes sizes;
    sizes.lineHeight = metrics.height();
    // The settings name the version and streams, which stay as they are.
    const QString settings = Text(Chomped(table.settings));
    const QString answers = Text(LocalFigures(table.answers));
    const QString verdict = Text(LocalFigures(table.verdict));
    sizes.settings = Measure(metrics, settings);
    sizes.answers = Measure(metrics, answers);
    sizes.verdict = Measure(metrics, verdict);
    std::vector<std::vector<QString>> blockTexts;  // per block, row by row, the header first
    for (const SummaryBlock& block : table.blocks) {
        SummaryBlockSizes& measured = sizes.blocks.emplace_back();
        measured.titled = !block.title.empty();
        measured.titleWidth = metrics.horizontalAdvance(Text(block.title));
        std::vector<QString>& texts = blockTexts.emplace_back();
        const auto addRow = [&](const std::vector<std::string>& cells, bool figures) {
            std::vector<int>& widths = measured.cellWidths.emplace_back();
            for (std::size_t c = 0; c < block.header.size(); ++c) {
                const std::string cell = c < cells.size() ? cells[c] : std::string();
                texts.push_back(Text(figures && c > 0 ? LocalFigures(cell) : cell));
                widths.push_back(metrics.horizontalAdvance(texts.back()));
            }
        };
        addRow(block.header, false);
        for (const std::vector<std::string>& row : block.rows)
            addRow(row, true);
    }
    const QSize button = buttonSave->sizeHint();
    sizes.buttonWidth = button.width();
    sizes.buttonHeight = button.height();
    sizes.copyWidth = buttonCopy->sizeHint().width();
    if (buttonFigures != nullptr)
        sizes.figuresWidth = buttonFigures->sizeHint().width();
    if (checkChains != nullptr)
        sizes.chainsWidth = checkChains->sizeHint().width();
    // The width of everything else, to which the paragraph wraps.
    const int textWidth = LayOutSummary(sizes).width - 2 * kSummaryMargin;
    sizes.results = {textWidth,
                     (labelResults->heightForWidth(textWidth) + sizes.lineHeight - 1) / sizes.lineHeight};
    const SummaryLayout layout = LayOutSummary(sizes);

    const auto place = [this](const QString& text, const SummaryRect& rect, const char* name,
                              Qt::Alignment alignment) {
        auto* label = new QLabel(text, content_);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(alignment | Qt::AlignVCenter);
        label->setGeometry(rect.x, rect.y, rect.width, rect.height);
        label->show();
        texts_.push_back(label);
    };
    place(settings, layout.settings, "settings", Qt::AlignLeft);
    for (std::size_t b = 0; b < layout.blocks.size(); ++b) {
        const SummaryBlockPlaces& places = layout.blocks[b];
        if (!table.blocks[b].title.empty())
            place(Text(table.blocks[b].title), places.title, "title", Qt::AlignLeft);
        std::size_t k = 0;
        for (const std::vector<SummaryCellPlace>& row : places.cells)
            for (const SummaryCellPlace& cell : row)
                place(blockTexts[b][k++], cell.rect, "cell", cell.right ? Qt::AlignRight : Qt::AlignLeft);
    }
    place(answers, layout.answers, "answers", Qt::AlignLeft);
    place(verdict, layout.verdict, "verdict", Qt::AlignLeft);
    const auto put = [](QWidget* widget, const SummaryRect& rect) {
        if (widget != nullptr)
            widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
    };
    put(labelResults, layout.results);
    // The texts above Save's row, in view as far as the screen leaves room
    // beside the row and the window's frame; they scroll beyond that.
    const int texts = layout.save.y;
    const int row = layout.height - texts;
    const QScreen* on = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    // The title bar and the frame, which the screen holds too.
    constexpr int kFrameHeight = 64, kFrameWidth = 16;
    const QSize room = on != nullptr ? on->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight + row)
                                     : QSize(layout.width, texts);
    const int rowWidth =
        std::max({layout.save.Right(), layout.copy.Right(), layout.figures.Right(), layout.chains.Right()}) +
        kSummaryMargin;
    const auto fit = [&](int across) {
        const int shown = std::clamp(room.height() - across, std::min(texts, 4 * sizes.lineHeight), texts);
        return std::pair{shown, shown < texts ? scroll_->verticalScrollBar()->sizeHint().width() : 0};
    };
    auto [shown, bar] = fit(0);
    int width = layout.width + bar;
    int across = 0;  // the horizontal scroll bar's height, where the texts are wider than the room
    if (width > room.width()) {
        across = scroll_->horizontalScrollBar()->sizeHint().height();
        std::tie(shown, bar) = fit(across);
        width = std::max(room.width(), rowWidth);
    }
    scroll_->setHorizontalScrollBarPolicy(across > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    content_->setFixedSize(layout.width, texts);
    scroll_->setGeometry(0, 0, width, shown + across);
    const auto below = [&](QWidget* widget, const SummaryRect& rect) {
        put(widget, {rect.x, rect.y - texts + shown + across, rect.width, rect.height});
    };
    below(buttonSave, layout.save);
    below(buttonCopy, layout.copy);
    below(buttonFigures, layout.figures);
    below(checkChains, layout.chains);
    setFixedSize(width, shown + across + row);
}

void SummaryWindow::FourChainsReady()
{
    if (checkChains == nullptr || !checkChains->isChecked())
        return;
    if (const RunSummary* four = hooks_.fourChains()) {
        checkChains->setText(tr("4 chains"));
        Show(*four);
    }
}

void SummaryWindow::checkChains_Toggled(bool checked)
{
    if (!checked) {
        checkChains->setText(tr("4 chains"));
        Show(summary_);
        return;
    }
    if (const RunSummary* four = hooks_.fourChains()) {
        Show(*four);
        return;
    }
    // Chains 2 to 4 run in the background; the window stays in use.
    checkChains->setText(tr("4 chains (running...)"));
    Show(summary_);
}

cmmn::Expected<void, QString> SummaryWindow::SaveCsv(const QString& path) const
{
    // The desktop program writes no draws file: the run's files are the
    // data file and the report.
    for (const std::string& other : kept_) {
        if (SameFile(path.toStdString(), other)) {
            return tr("The summary file \"%1\" is the data file or the report; writing the summary "
                      "would destroy it. Choose another name for the summary.")
                .arg(path);
        }
    }
    const auto failed = [&](const std::string& why) {
        return tr("%1 could not be saved: %2.").arg(path, Text(why));
    };
    ReplacingFile file;
    if (const auto opened = file.Open(path.toStdString()); !opened)
        return failed(opened.error());
    WriteSummaryCsv(file.Stream(), *shown_);
    if (const auto committed = file.Commit(); !committed)
        return failed(committed.error());
    return {};
}

void SummaryWindow::buttonSave_Click()
{
    saveFileDialog1->Title = tr("Save the summary as");
    saveFileDialog1->Filter = kCsvFilter;
    saveFileDialog1->FileName.clear();
    if (!saveFileDialog1->ShowDialog(this))
        return;
    const QString file = saveFileDialog1->FileName;
    if (const auto saved = SaveCsv(file))
        ShowMessageBox(this, file + " was saved.");
    else
        ShowMessageBox(this, saved.error());
}

void SummaryWindow::buttonFigures_Click()
{
    folderDialog->Title = tr("Save the figures into the folder");
    if (!folderDialog->ShowDialog(this))
        return;
    const QString folder = folderDialog->FileName;
    // A second or two of painting on this thread.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto saved = hooks_.saveFigures(folder, ShowsFourChains());
    QGuiApplication::restoreOverrideCursor();
    if (saved)
        ShowMessageBox(this, tr("The figures were saved in %1.").arg(folder));
    else
        ShowMessageBox(this, saved.error());
}

void SummaryWindow::buttonCopy_Click()
{
    QGuiApplication::clipboard()->setText(labelResults->text());
}

}  // namespace Kestrane
