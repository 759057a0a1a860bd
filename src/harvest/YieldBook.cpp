/*
 * Maps a kind to a fixed workbook description, checking the range before indexing; the table is
 * static, so returned references stay valid for callers.
 */
#include "harvest/YieldBook.h"

#include <stdexcept>

namespace tembrook {

const TYieldBook& YieldBook(int kind)
{
    static const TYieldBook books[YieldBookCount] = {
        {"YieldBookLarch.xlsx", "収穫予測", "主林木末口径別丸太", 10, 148, LarchYieldParameters()},
        {"YieldBookFir.xlsx", "1.収穫を予測する", "4.主副林木末口径別丸太本数", 4, 123, FirYieldParameters()},
    };
    if (kind < 0 || kind >= YieldBookCount) throw std::out_of_range("yield book kind");
    return books[kind];
}

} // namespace tembrook
