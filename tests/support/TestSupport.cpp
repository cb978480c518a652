#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <utility>

namespace Kestrane::testing {

namespace {

// Quantile of the tent distribution on [-1, 1] at u in (0, 1).
double Tent(double u)
{
    return u < 0.5 ? std::sqrt(2 * u) - 1 : 1 - std::sqrt(2 * (1 - u));
}

}  // namespace

ChainDraws TentDraws(int n)
{
    struct Shape {
        Param p;
        double centre, halfWidth;
    };
    const Shape shapes[] = {
        {Param::Mu1, 165, 3}, {Param::Mu2, 60, 4},    {Param::Sgm1, 8, 1},
        {Param::Sgm2, 13, 2}, {Param::Rho, 0.7, 0.1},
    };
    ChainDraws draws;
    for (const Shape& shape : shapes) {
        std::vector<double>& s = draws[shape.p];
        s.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            s[static_cast<std::size_t>(i)] = shape.centre + shape.halfWidth * Tent((i + 0.5) / n);
    }
    return draws;
}

Posterior TentPosterior(int n)
{
    return Posterior(TentDraws(n), true);
}

Posterior FlatPosterior(int n, Param p, double value)
{
    ChainDraws draws = TentDraws(n);
    draws[p].assign(static_cast<std::size_t>(n), value);
    return Posterior(std::move(draws), true);
}

int DarkPixels(const QImage& image, int top, int bottom)
{
    int dark = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!IsWhite(image, x, y))
                ++dark;
    return dark;
}

bool IsBlack(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xffffffu) == 0x000000u;
}

bool IsWhite(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xffffffu) == 0xffffffu;
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

bool InThisTestPart()
{
    const QByteArray part = qgetenv("KESTRANE_TEST_PART");
    const qsizetype slash = part.indexOf('/');
    if (slash < 0)
        return true;
    const unsigned k = part.left(slash).toUInt();
    const unsigned n = part.mid(slash + 1).toUInt();
    if (n == 0)
        return true;
    std::uint32_t hash = 0;
    for (const char* text : {QTest::currentTestFunction(), QTest::currentDataTag()})
        for (const char* c = text; c != nullptr && *c != '\0'; ++c)
            hash = hash * 31u + static_cast<unsigned char>(*c);
    return hash % n == k;
}

}  // namespace Kestrane::testing
