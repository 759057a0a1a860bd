/*
 * Builds the data the members tests start from: a yield table written as Kidori.txt into a
 * temporary region directory, and log counts held in memory for one municipality. The constructor
 * prepares both, and tests then use the file helpers to replace an input or inspect what was
 * saved.
 */
#include "MembersFixture.h"

#include "platform/TextFile.h"

#include <QFile>

namespace tembrook {

QByteArray KidoriText(const TKidori& kidori)
{
    QByteArray text = "sawing yields per log\r\n1 2 3 header numbers are not data\r\nd then 30 values\r\n";
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d) {
        text += QByteArray::number(d * 20);
        // Index l = 0 starts a new line, so the class number stands alone above its values.
        ForEachMemberSize([&](int j, int k, int l) {
            text += (l == 0 ? "\r\n" : "  ") + QByteArray::number(MemberAt(kidori[d], j, k, l));
        });
        text += "\r\n";
    }
    return text;
}

TKidori UniformKidori()
{
    TKidori kidori;
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d)
        ForEachMemberSize([&](int j, int k, int l) { MemberAt(kidori[d], j, k, l) = j == 0 ? 1 : j == 1 ? 2 : 6; });
    return kidori;
}

TMembersFixture::TMembersFixture() : region(std::make_unique<TRegion>())
{
    // WriteFile resolves its paths against Dir, so this must come before Kidori.txt is written.
    region->Dir = temp.path().toStdString();
    auto& logs = region->ShichosonData[No].KeibetsuNum;
    // Species 2, class 6 gets (2 + 1) * 6 = 18 logs.
    for (int s = 0; s < SpeciesCount; ++s)
        for (int d = 0; d < ClassCount; ++d) logs[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)] = (s + 1) * d;
    WriteFile("Kidori.txt", KidoriText(UniformKidori()));
}

void TMembersFixture::WriteFile(const std::filesystem::path& relative, const QByteArray& bytes) const
{
    std::filesystem::create_directories((region->Dir / relative).parent_path());
    QFile file(QString::fromStdString((region->Dir / relative).string()));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QByteArray TMembersFixture::ReadFile(const std::filesystem::path& relative) const
{
    return ReadFileBytes(region->Dir / relative).value_or(QByteArray());
}

} // namespace tembrook
