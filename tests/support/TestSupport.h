// Shared set-up of the window tests: the toolkit as the program installs it,
// a report sink that keeps its lines, posteriors of known shape, and a
// private folder per test.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/Posterior.h"
#include "cmmn/Param.h"
#include "tests/support/LinesSink.h"

namespace Kestrane::testing {

// n draws per parameter, ascending, from a tent distribution around a
// centre typical of each parameter.
ChainDraws TentDraws(int n);
// Those draws as a run's posterior, its mu1 curve prepared as the desktop
// program's run prepares it.
Posterior TentPosterior(int n);
// The same with every draw of p equal to `value`.
Posterior FlatPosterior(int n, Param p, double value);

// Pixels that are not white in the rows [top, bottom) of an image.
int DarkPixels(const QImage& image, int top, int bottom);

bool IsBlack(const QImage& image, int x, int y);
bool IsWhite(const QImage& image, int x, int y);

// A whole file's bytes, "(missing)" when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

// Whether the current QtTest function and data row belong to this process,
// where KESTRANE_TEST_PART is "k/n": each row goes to one of n parts by a
// fixed hash of its function's name and tag, so that CTest can run the
// parts of a long test binary side by side, and a new test lands in some
// part without being listed. Every row belongs where the variable is unset.
bool InThisTestPart();
// Creates or replaces a file with `bytes`.
void WriteFileBytes(const QString& path, const QByteArray& bytes);

}  // namespace Kestrane::testing
