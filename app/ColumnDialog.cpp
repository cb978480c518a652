#include "app/ColumnDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace Kestrane {

ColumnDialog::ColumnDialog(const std::vector<Column>& columns, int x, int y,
                           const std::vector<std::string>& notes, QWidget* parent)
    : QDialog(parent)
{
    InitializeComponent(columns, x, y, notes);
}

void ColumnDialog::InitializeComponent(const std::vector<Column>& columns, int x, int y,
                                       const std::vector<std::string>& notes)
{
    setObjectName("ColumnDialog");
    setWindowTitle(tr("Columns of x and y"));

    label0 = new QLabel(tr("Choose the two measures whose correlation is to be examined."), this);
    label0->setObjectName("label0");
    label1 = new QLabel(tr("x (mu1, sigma1):"), this);
    label1->setObjectName("label1");
    comboBox1 = new QComboBox(this);
    comboBox1->setObjectName("comboBox1");
    label2 = new QLabel(tr("y (mu2, sigma2):"), this);
    label2->setObjectName("label2");
    comboBox2 = new QComboBox(this);
    comboBox2->setObjectName("comboBox2");
    for (const Column& c : columns) {
        QString name = c.name.empty() ? tr("column %1").arg(c.column + 1) : QString::fromStdString(c.name);
        if (c.identifier)
            name = tr("%1 (identifier)").arg(name);
        comboBox1->addItem(name, c.column);
        comboBox2->addItem(name, c.column);
    }
    comboBox1->setCurrentIndex(comboBox1->findData(x));
    comboBox2->setCurrentIndex(comboBox2->findData(y));
    label1->setBuddy(comboBox1);
    label2->setBuddy(comboBox2);

    QStringList lines;
    for (const std::string& note : notes)
        lines << QString::fromStdString(note);
    label3 = new QLabel(lines.join('\n'), this);
    label3->setObjectName("label3");
    label3->setWordWrap(true);
    label3->setVisible(!lines.isEmpty());

    buttonBox1 = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox1->setObjectName("buttonBox1");

    auto* layout = new QFormLayout(this);
    layout->addRow(label0);
    layout->addRow(label1, comboBox1);
    layout->addRow(label2, comboBox2);
    layout->addRow(label3);
    layout->addRow(buttonBox1);

    connect(comboBox1, &QComboBox::currentIndexChanged, this, &ColumnDialog::comboBox_SelectedIndexChanged);
    connect(comboBox2, &QComboBox::currentIndexChanged, this, &ColumnDialog::comboBox_SelectedIndexChanged);
    connect(buttonBox1, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox1, &QDialogButtonBox::rejected, this, &QDialog::reject);
    comboBox_SelectedIndexChanged();
}

void ColumnDialog::comboBox_SelectedIndexChanged()
{
    buttonBox1->button(QDialogButtonBox::Ok)
        ->setEnabled(XIndex() >= 0 && YIndex() >= 0 && XIndex() != YIndex());
}

int ColumnDialog::XIndex() const
{
    return comboBox1->currentIndex() < 0 ? -1 : comboBox1->currentData().toInt();
}

int ColumnDialog::YIndex() const
{
    return comboBox2->currentIndex() < 0 ? -1 : comboBox2->currentData().toInt();
}

}  // namespace Kestrane
