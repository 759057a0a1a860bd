#pragma once
#include <QString>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>

namespace tembrook {

// The reach radii of a region in km, nearest first: the radius choices
// ("50km", "100km", "150km"), the reach map's distance classes and their
// colours and legend, the circle, the nearby-business window's limit, the
// supply sums, plans, the batch's --km and the GIS reach classes all derive
// from this one table. A region may declare its own (Region.json "reach_km").
class TReachRadii {
public:
    static constexpr int MaxCount = 5;

    constexpr TReachRadii(std::initializer_list<int> radii) : TReachRadii(radii.begin(), radii.end()) {}
    // The first MaxCount of first..last; the caller has checked that they increase.
    constexpr TReachRadii(const int* first, const int* last)
    {
        for (; first != last && count < MaxCount; ++first) km[static_cast<std::size_t>(count++)] = *first;
    }

    constexpr int Count() const { return count; }
    // km of choice index 0..Count() - 1; any other index gives the choice at start.
    constexpr int Km(int index) const
    {
        return km[static_cast<std::size_t>(index >= 0 && index < count ? index : DefaultIndex())];
    }
    // The choice at start: the middle one ("100km" of 50/100/150), the nearer of two.
    constexpr int DefaultIndex() const { return (count - 1) / 2; }
    constexpr int DefaultKm() const { return Km(DefaultIndex()); }
    constexpr int Largest() const { return km[static_cast<std::size_t>(count - 1)]; }
    // The choice index of km, nothing when it is not one of the radii.
    constexpr std::optional<int> IndexOf(int radius) const
    {
        for (int i = 0; i < count; ++i)
            if (km[static_cast<std::size_t>(i)] == radius) return i;
        return std::nullopt;
    }
    // The distance class past the last radius (farther, or without a road): not painted.
    constexpr int Beyond() const { return count + 1; }

    // The radii as words: Text(", ", " or ") "50, 100 or 150", Text("|") "50|100|150".
    QString Text(const QString& separator, const QString& lastSeparator = QString()) const
    {
        QString text;
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += (i == count - 1 && !lastSeparator.isEmpty()) ? lastSeparator : separator;
            text += QString::number(km[static_cast<std::size_t>(i)]);
        }
        return text;
    }

    constexpr const int* begin() const { return km.data(); }
    constexpr const int* end() const { return km.data() + count; }
    friend constexpr bool operator==(const TReachRadii&, const TReachRadii&) = default;

private:
    std::array<int, MaxCount> km{};
    int count = 0;
};

// The radii of a region that declares none.
inline constexpr TReachRadii DefaultReachRadii{50, 100, 150};

} // namespace tembrook
