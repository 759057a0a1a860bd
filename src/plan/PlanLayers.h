#pragma once
// A plan's own layers in its JSON: the file, name, style and whether shown;
// never the features (read again from the file when the plan opens).
#include "plan/OwnLayer.h"
#include "platform/Result.h"

#include <QJsonArray>
#include <QJsonValue>
#include <filesystem>

namespace tembrook {

QJsonArray PlanLayersJson(const std::vector<TOwnLayer>& layers);

// The "layers" value of a plan: absent or null for none (plans written before
// layers existed); a relative path is taken from base (the plan's folder).
// The failure says what is wrong, in the plan's own words.
TResult<std::vector<TOwnLayer>> PlanLayersOf(const QJsonValue& value, const std::filesystem::path& base);

} // namespace tembrook
