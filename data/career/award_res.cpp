/*
 * Describes the columns of the four award tables and loads them so that names become indices while
 * the rows are read: a class row names its group, and an award row names its class and its type.
 * The readers of those columns get the AwardRes being loaded as their context and look the names
 * up in the tables it has already filled.
 */
#include "data/career/award_res.h"

AwardRes award_res;

namespace {

// The context is the pointer init hands to load. It is dereferenced unchecked, so the tables whose
// columns look names up must be given one.
const AwardRes& loading(const void* context) { return *static_cast<const AwardRes*>(context); }

// An award of an unknown class has class 0 and group 0.
void award_class(AwardInfo& a, const char* name, const void* context) {
    a.award_class = loading(context).find_class(name);
    const AwardClass* c = loading(context).get_class(a.award_class);
    a.group = c ? c->group : 0;
}

} // namespace

const TableColumns<AwardGroup> award_group_columns{"AWARGROU",
                                                   {
                                                       column::text("NAME", 8, &AwardGroup::name),
                                                       column::dos_text("TITLE", 32, &AwardGroup::title),
                                                   }};

const TableColumns<AwardClass> award_class_columns{
    "AWARCLAS",
    {
        column::custom<AwardClass>(
            "GROUP", 'C', 8,
            [](AwardClass& c, const char* name, const void* context) { c.group = loading(context).find_group(name); }),
        column::text("NAME", 8, &AwardClass::name),
        column::dos_text("TITLE", 32, &AwardClass::title),
    }};

const TableColumns<AwardType> award_type_columns{"AWARTYPE",
                                                 {
                                                     column::text("NAME", 8, &AwardType::name),
                                                     column::dos_text("TITLE", 48, &AwardType::title),
                                                 }};

const TableColumns<AwardInfo> award_columns{
    "AWARD",
    {
        column::custom<AwardInfo>("CLASS", 'C', 8, award_class),
        column::custom<AwardInfo>(
            "TYPE", 'C', 8,
            [](AwardInfo& a, const char* name, const void* context) { a.type = loading(context).find_type(name); }),
        column::text("NAME", 8, &AwardInfo::name),
        column::dos_text("TITLE", 48, &AwardInfo::title),
        column::real("VALUE", 10, 2, &AwardInfo::value),
    }};

void AwardRes::init() {
    deinit();
    // Each table follows those it refers to. Loaded ahead of the classes, the awards would search
    // an emptied table and lose their class and group.
    groups.load(award_group_columns, this);
    classes.load(award_class_columns, this);
    types.load(award_type_columns, this);
    awards.load(award_columns, this);
}

void AwardRes::deinit() {
    awards.clear();
    types.clear();
    classes.clear();
    groups.clear();
}
