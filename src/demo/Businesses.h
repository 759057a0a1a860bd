#pragma once
#include "Names.h"
#include "RegionPlan.h"

#include <QStringList>

namespace tembrook::region {

// Business kinds as Kojo.csv numbers them.
enum TKind { Sawmill = 0, PlywoodMill = 1, GlulamPlant = 2, PrecutPlant = 3, ForestCooperative = 4 };

struct TBusiness {
    int Kind = 0;
    int Town = 0;             // municipality number
    QString Name;
    QString Address, Phone, PostCode, Fax;
    QStringList ProductKinds; // up to five of the eleven product-kind words
    QString Species;          // main species, free text
    int Employees = 0;
    int CapitalManYen = 0;    // 10,000 yen
    int Founded = 0;          // year
    int LogsM3 = 0;           // yearly log intake, m3
    int OutputM3 = 0;         // yearly output, m3
    bool Jas = false, Kiln = false, Certified = false;
};

struct TCatalogue {
    int No = 0;               // names catalogs/NNNN.JPG
    int Business = 0;         // index into the business list
    QString ProductKind;      // one of the eleven words
    QString Title;            // product line
    QString Species;
    QStringList Lines;        // product lines printed on the page
    QString Grade, Drying, Use;
    int Year = 0, Pages = 0;
};

// About 290 businesses in all five kinds (a few sawmills listed again as
// precut or glulam plants under the same name), in Kojo.csv order.
std::vector<TBusiness> MakeBusinesses(const TPlan& plan, const std::vector<int>& standCounts, TNameMaker& names);
// About 60 catalogues published by about 25 of them.
std::vector<TCatalogue> MakeCatalogues(const TPlan& plan, const std::vector<TBusiness>& businesses);

QString KojoText(const TPlan& plan, const std::vector<TBusiness>& businesses);
QString CatalogText(const TPlan& plan, const std::vector<TBusiness>& businesses, const std::vector<TCatalogue>& catalogues);

// The eleven product-kind words.
extern const char16_t* const ProductKindWords[11];

} // namespace tembrook::region
