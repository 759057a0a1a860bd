/*
 * Builds made-up place names by joining kanji from fixed lists and gives them to the
 * subprefectures and municipalities of a plan. NewStem draws candidates until Acceptable passes
 * one, then records it in used, which keeps stems distinct within one TNameMaker. Names follow
 * from the seed, the lists and the order of calls, so changing a list or that order renames
 * places.
 */
#include "Names.h"

#include <QStringList>

namespace tembrook::region {

namespace {

std::vector<QString> Words(const QString& text)
{
    std::vector<QString> out;
    for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) out.push_back(w);
    return out;
}

const std::vector<QString>& Heads()
{
    static const std::vector<QString> list = Words(QStringLiteral(
        "上 下 北 南 東 西 新 大 小 中 白 赤 青 美 豊 富 栄 清 朝 春 秋 鶴 鷹 熊 鹿 桜 松 柏 楓 桐 梅 稲 若 高 長 広 深 緑 "
        "雪 霧 星 月 泉 銀 玉 鈴 真 瑞 睦 宝 恵 望 幸 福 千 万 八 三 七 双 雲 風 岩 石 榛 樺 楡 檜 欅 柳 菅 萩 芦 菱 鴨 鷲 "
        "雁 鳩 燕 駒 音 留 遠 浦 宇 茂 佐 登 奈 尾 歌 志 苫 似 頓 斜 標 礼 羅 臼 仁 木 和 浜 湧 滝 峰 虹 蘭 鈴 紋"));
    return list;
}

const std::vector<QString>& Middles()
{
    static const std::vector<QString> list = Words(QStringLiteral(
        "見 野 尾 里 島 岡 丘 川 田 原 沢 瀬 根 森 林 木 山 峰 谷 江 波 音 舞 羽 戸 部 別 内 幌 府 牧 居 来 生 守 取 置 和 平 "
        "沼 呂 加 多 知 津 美 寿 栄 伏 辺 留 威 宇 志 茂 丹 鳴 呼 布 計 振 似 安 岐 那 麻"));
    return list;
}

const std::vector<QString>& Tails()
{
    static const std::vector<QString> list = Words(QStringLiteral(
        "別 内 幌 沢 川 野 原 浦 岸 崎 里 丘 台 平 森 浜 牧 瀬 根 部 府 谷 峰 岡 泊 舞 津 見 布 呂 尻 辺"));
    return list;
}

} // namespace

TNameMaker::TNameMaker(std::uint64_t seed) : rng(TRandom::ForPart(seed, 31)) {}

bool TNameMaker::Acceptable(const QString& stem) const
{
    // No kanji may occur twice in a stem: 野 is in both Middles and Tails, so 松野野 can be drawn and
    // is turned down here.
    for (int i = 0; i < stem.size(); ++i)
        for (int j = i + 1; j < stem.size(); ++j)
            if (stem[i] == stem[j]) return false;
    return !used.contains(stem);
}

QString TNameMaker::NewStem(int kanji)
{
    // There is no limit on retries, so the lists must offer far more stems than are asked for.
    for (;;) {
        QString stem = rng.Pick(Heads());
        if (kanji == 3) stem += rng.Pick(Middles());
        stem += rng.Pick(Tails());
        if (!Acceptable(stem)) continue;
        used.insert(stem);
        return stem;
    }
}

QString TNameMaker::NewStem()
{
    return NewStem(3);
}

void NameTowns(TPlan& plan, TNameMaker& names)
{
    // Subprefectures are indexed from 1. Sharing one TNameMaker keeps a town from getting a
    // subprefecture's stem.
    for (int s = 1; s <= SubprefectureCount; ++s) plan.SubprefectureNames[s] = names.NewStem();
    for (TTown& town : plan.Towns) {
        town.Stem = names.NewStem();
        switch (town.Kind) {
        case TSettlement::City: town.Name = town.Stem + QStringLiteral("市"); break;
        case TSettlement::Town: town.Name = town.Stem + QStringLiteral("町"); break;
        case TSettlement::Village: town.Name = town.Stem + QStringLiteral("村"); break;
        }
    }
}

} // namespace tembrook::region
