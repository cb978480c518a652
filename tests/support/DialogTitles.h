// The titles of the main window's two file dialogs, by which the window
// tests find them.
#pragma once

#include <QString>

namespace Kestrane::testing {

inline const QString kInputTitle = QString::fromUtf8("入力データファイル名 ?");
inline const QString kOutputTitle = QString::fromUtf8("出力データファイル名 ?");

}  // namespace Kestrane::testing
