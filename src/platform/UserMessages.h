#pragma once
// Messages that several parts of the program show, worded in one place.
#include <QString>

namespace tembrook {

// An action that needs a selected municipality was started without one.
inline QString SelectMunicipalityFirstMessage()
{
    return QStringLiteral("市町村を選択してから実行してください.");
}

// The region's forest data is not public, so the harvest prediction and what needs it are withheld.
inline QString RestrictedDataMessage()
{
    return QStringLiteral("非公表データを使用しているため、一般の方のご利用は制限させていただいております．");
}

} // namespace tembrook
