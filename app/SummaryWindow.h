// SummaryWindow: the --summary table of the report's chain in a window, in
// the user's language and number locale: the run's settings, where the
// posterior lies and how precisely the chain fixes it, the answers about
// rho and mu1 - mu2, the verdict, the results paragraph that a paper can
// quote (as kestrane-batch --text writes it) with Copy, which puts it on
// the clipboard, and Save, which writes the summary CSV exactly as
// kestrane-batch --summary FILE writes it.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "batch/RunSummary.h"
#include "cmmn/Expected.h"

class QLabel;
class QPushButton;

namespace Kestrane {

class FileDialog;

// A figure of the table with the full stop and the minus sign of the
// user's number locale; words are left as they are.
std::string LocalFigures(const std::string& text);

class SummaryWindow : public QDialog {
    Q_OBJECT

public:
    // `kept`: the files the summary must never be written over (the data
    // file and the report), under any name.
    SummaryWindow(const RunSummary& summary, std::vector<std::string> kept = {}, QWidget* parent = nullptr);

    // Writes the CSV to `path`, under a temporary name until it is whole;
    // when it cannot, the message to show: that `path` is one of the kept
    // files, or that it could not be saved and the system's reason.
    cmmn::Expected<void, QString> SaveCsv(const QString& path) const;

private:
    void buttonSave_Click();
    void buttonCopy_Click();

    const RunSummary& summary_;
    std::vector<std::string> kept_;
    QPushButton* buttonSave = nullptr;
    QPushButton* buttonCopy = nullptr;
    QLabel* labelResults = nullptr;
    FileDialog* saveFileDialog1 = nullptr;
};

}  // namespace Kestrane
