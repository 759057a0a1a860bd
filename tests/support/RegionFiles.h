/*
 * Fills a map from file name to lines with consistent default contents; a test alters the entries
 * and then calls Write(), which encodes them and returns the folder. Write() may be called again
 * after further edits. The folder is deleted with the object, so the object must outlive every use
 * of the returned path.
 */
#pragma once
// A minimal valid set of region files in a temporary folder, as text the test
// can edit before writing. Files are written in code page 932 with CR LF.
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <map>

namespace tembrook::testing {

class TRegionFiles {
public:
    TRegionFiles()
    {
        QStringList name{"No,Name"}, code{"a,x,b,name"}, data{"a,b,c,d,area,code,age"};
        for (int i = 1; i <= 179; ++i) {
            // Splits the running number into a pair with 13 values of b per a: 14 becomes (2, 1)
            // and 179 becomes (14, 10).
            const int a = (i - 1) / 13 + 1, b = (i - 1) % 13 + 1;
            name << QString("%1,町%2").arg(i).arg(i);
            code << QString("%1,,%2,町%3").arg(a).arg(b).arg(i);
        }
        // The first two fields are such a pair, so 1,1 appears in two rows and 2,1 means
        // municipality 14.
        data << "1,1,,,2.5,17,40" << "1,2,,,1.25,23,5" << "2,1,,,3,2,95" << "1,1,,,0.5,99,35";
        QStringList kukan{"h0", "h1"};
        for (int i = 1; i <= 179; ++i) {
            QString row = QString("%1,町%1").arg(i);
            // Only the lower triangle is written, ending in a dash on the diagonal; row 3 reads 4,
            // 5, dash.
            for (int j = 1; j <= i; ++j) row += (i == j) ? ",-" : QString(",%1").arg(i + j);
            kukan << row;
        }
        QStringList noki{"header"};
        for (int s = 1; s <= 14; ++s) {
            QString line = QString::number(s);
            for (int m = 1; m <= 12; ++m) line += QString(" %1").arg(s * 100 + m);
            noki << line + "  ラベル";
        }
        noki << "50 構造材" << "40 正角" << "60 平角" << "20 ラミナ" << "45 集成材" << "30 プレカット";
        const QString pad = QString(",").repeated(20);
        QStringList catalog{"header"};
        catalog << QString("0,1,2,3,4,5,6,7,8,9,木材一号,11,12,13,5");
        QStringList kojo{"header"};
        kojo << Business(0, "木材一号", "町1") << Business(3, "木材一号", "町2") << Business(1, "合板工業", "町3");
        files["ShichosonName.csv"] = name;
        files["ShichosonCode.csv"] = code;
        files["ShichosonData.csv"] = data;
        files["KukanKyori.csv"] = kukan;
        files["Noki.txt"] = noki;
        files["Catalog.csv"] = catalog;
        files["Kojo.csv"] = kojo;
    }

    // Joins 29 fields without quoting, so name and town must not contain commas. The eight leading
    // fields are padded with blanks to 24, which puts 構造材 at index 24.
    static QString Business(int kind, const QString& name, const QString& town)
    {
        QStringList f{QString::number(kind), "", "1", name, town, "住所", "0123", "製材品"};
        while (f.size() < 24) f << "";
        f << "構造材" << "羽柄材" << "" << "" << "";
        return f.join(',');
    }

    std::map<std::string, QStringList> files;

    // Writes every file (an entry set to {"<absent>"} is not written).
    std::filesystem::path Write()
    {
        const std::filesystem::path root(dir.path().toStdString());
        for (const auto& [fileName, lines] : files) {
            // Removing first means that an entry now marked absent also loses the file left by an
            // earlier Write().
            std::filesystem::remove(root / fileName);
            if (lines == QStringList{"<absent>"}) continue;
            const QByteArray bytes = EncodeCp932(lines.join("\r\n") + "\r\n");
            if (!WriteFileAtomically(root / fileName, bytes)) throw std::runtime_error("cannot write " + fileName);
        }
        return root;
    }

private:
    QTemporaryDir dir;
};

} // namespace tembrook::testing
