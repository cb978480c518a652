// SummaryWindow: the --summary table of the report's chain in a window, in
// the user's language and number locale: the run's settings, where the
// posterior lies and how precisely the chain fixes it, the answers about
// rho and mu1 - mu2, the verdict, the results paragraph that a paper can
// quote (as kestrane-batch --text writes it) with Copy, which puts it on
// the clipboard, and Save, which writes the summary CSV exactly as
// kestrane-batch --summary FILE writes it. Where its opener offers them,
// Save figures writes the pictures of --plots into a chosen folder, and
// the four-chain choice shows the summary of chains 1 to 4, as
// kestrane-batch --chains 4 --summary computes it, once those chains have
// run.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "cmmn/Expected.h"
#include "summary/RunSummary.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace Kestrane {

class FileDialog;

// A figure of the table with the full stop and the minus sign of the
// user's number locale; words are left as they are.
std::string LocalFigures(const std::string& text);

// What the window asks of its opener; an empty member leaves its control
// out.
struct SummaryHooks {
    // Writes the pictures of --plots into the existing `folder`, with the
    // other chains' draws where `fourChains`; the message to show when it
    // cannot (a picture would be the data file or the report, or why a
    // picture could not be written).
    std::function<cmmn::Expected<void, QString>(const QString& folder, bool fourChains)> saveFigures;
    // The four-chain summary, or nullptr while chains 2 to 4 still run:
    // the first call starts them, and the opener calls FourChainsReady
    // once they are done.
    std::function<const RunSummary*()> fourChains;
};

class SummaryWindow : public QDialog {
    Q_OBJECT

public:
    // `kept`: the files the summary must never be written over (the data
    // file and the report), under any name.
    SummaryWindow(const RunSummary& summary, std::vector<std::string> kept = {}, QWidget* parent = nullptr,
                  SummaryHooks hooks = {});

    // The four-chain summary is there: shown at once where it is chosen.
    void FourChainsReady();
    // Whether the window shows the four chains' summary.
    bool ShowsFourChains() const { return shown_ != &summary_; }

    // Writes the CSV to `path`, under a temporary name until it is whole;
    // when it cannot, the message to show: that `path` is one of the kept
    // files, or that it could not be saved and the system's reason.
    cmmn::Expected<void, QString> SaveCsv(const QString& path) const;

private:
    void buttonSave_Click();
    void buttonCopy_Click();
    void buttonFigures_Click();
    void checkChains_Toggled(bool checked);
    // Places the texts of `summary`, the one the window shows from then on,
    // in place of those shown before, and fits the window to them.
    void Show(const RunSummary& summary);

    const RunSummary& summary_;  // the report's chain's
    const RunSummary* shown_;    // it or the four chains'
    std::vector<std::string> kept_;
    SummaryHooks hooks_;
    std::vector<QLabel*> texts_;  // the placed texts of the summary shown
    // The texts scroll where they are higher than the screen leaves room
    // for; the buttons' row stays under them in view.
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QPushButton* buttonSave = nullptr;
    QPushButton* buttonCopy = nullptr;
    QPushButton* buttonFigures = nullptr;
    QCheckBox* checkChains = nullptr;
    FileDialog* folderDialog = nullptr;
    QLabel* labelResults = nullptr;
    FileDialog* saveFileDialog1 = nullptr;
};

}  // namespace Kestrane
