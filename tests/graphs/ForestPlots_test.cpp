// The forest plots of a run over groups, written from a hand-made list of
// groups: both pictures as PNG, SVG and PDF at the size their layout gives,
// refused groups left out, every name whole in the SVG's text, a
// Japanese name included, and an unwritable folder named in the reason.
// With KESTRANE_FOREST_FOLDER set, the pictures are also written there, in
// the messages' language, to be looked at.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "batch/PooledEstimates.h"
#include "diagnostics/RhoPosterior.h"
#include "graphs/PlotWriter.h"
#include "platform/Translations.h"
#include "summary/GroupOutcome.h"

using namespace Kestrane;

namespace {

GroupOutcome Group(std::string name, long long n, double r, double difference)
{
    GroupOutcome g;
    g.name = std::move(name);
    g.n = n;
    g.r = r;
    g.exact = ExactRhoPosterior(n, r);
    const double half = 4 / std::sqrt(static_cast<double>(n));
    g.differenceMedian = difference;
    g.differenceLower = difference - half;
    g.differenceUpper = difference + half * 1.2;
    return g;
}

std::vector<GroupOutcome> Sites()
{
    std::vector<GroupOutcome> groups{
        Group("Leiden", 40, 0.35, 1.2),
        Group("東京大学", 25, 0.52, -0.4),
        Group("a site whose name is very long indeed, longer than the picture is wide at first", 120, 0.18,
              0.3),
        Group("Kyoto", 12, -0.2, 2.5),
    };
    GroupOutcome refused;
    refused.name = "refused site";
    refused.refused = true;
    refused.reason = "too few pairs";
    groups.insert(groups.begin() + 2, refused);
    return groups;
}

}  // namespace

class ForestPlotsTest : public QObject {
    Q_OBJECT

private slots:
    void bothPicturesAreWrittenWithEveryNameWhole();
    void unwritableFolderIsReported();
};

void ForestPlotsTest::bothPicturesAreWrittenWithEveryNameWhole()
{
    const std::vector<GroupOutcome> groups = Sites();
    const PooledRho pooled = PoolGroups(groups);
    if (const QByteArray keep = qgetenv("KESTRANE_FOREST_FOLDER"); !keep.isEmpty()) {
        // In the messages' language, as the program draws them.
        if (WantsJapaneseMessages())
            QVERIFY(LoadProgramCatalogue());
        QVERIFY(WriteForestPlots(groups, pooled, {keep.toStdString(), 640, 480, false}));
    }
    QTemporaryDir folder;
    for (const bool byEstimate : {false, true}) {
        ForestRequest request{folder.path().toStdString(), 640, 480, byEstimate};
        QVERIFY(WriteForestPlots(groups, pooled, request));
        for (const char* name : {"forest", "forest-difference"}) {
            const QImage png(QDir(folder.path()).filePath(QString(name) + ".png"));
            QVERIFY2(!png.isNull(), name);
            // Wider than asked for: the long name keeps its whole width.
            QVERIFY(png.width() > 640);
            QVERIFY(QFile::exists(QDir(folder.path()).filePath(QString(name) + ".pdf")));
            QFile svg(QDir(folder.path()).filePath(QString(name) + ".svg"));
            QVERIFY(svg.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(svg.readAll());
            for (const GroupOutcome& g : groups)
                QCOMPARE(text.contains(QString::fromStdString(g.name)), !g.refused);
            QCOMPARE(text.contains("common rho"), std::string(name) == "forest");
        }
    }
}

void ForestPlotsTest::unwritableFolderIsReported()
{
    QTemporaryDir folder;
    const QString gone = folder.filePath("gone");
    const std::vector<GroupOutcome> groups = Sites();
    const auto written = WriteForestPlots(groups, PoolGroups(groups), {gone.toStdString(), 320, 240, false});
    QVERIFY(!written);
    QVERIFY2(written.error().rfind(
                 "The picture \"" + gone.toStdString() + "/forest.png\" cannot be written: ", 0) == 0,
             written.error().c_str());
}

QTEST_MAIN(ForestPlotsTest)
#include "ForestPlots_test.moc"
