/*
 * Loads the kinds of education and then the programmes, turning each programme's kind from a name
 * into an index of the kinds already read. It also answers from a programme's research speed
 * whether it has to be researched.
 */
#include "data/career/education_res.h"

EducationRes education_res;

const TableColumns<EducationKind> education_kind_columns{"EDUCATYP",
                                                         {
                                                             column::text("NAME", 8, &EducationKind::name),
                                                             column::dos_text("TITLE", 24, &EducationKind::title),
                                                         }};

const TableColumns<EducationProgramme> education_columns{
    "EDUCATE",
    {
        column::custom<EducationProgramme>("KIND", 'C', 8,
                                           [](EducationProgramme& p, const char* name, const void* context) {
                                               // find_kind narrows the index to eight bits, so the
                                               // kinds must stay within 255: index 256 would be
                                               // kept as 0.
                                               p.kind = static_cast<const EducationRes*>(context)->find_kind(name);
                                           }),
        column::text("NAME", 8, &EducationProgramme::name),
        column::dos_text("TITLE", 40, &EducationProgramme::title),
        column::dos_text("DESC", 160, &EducationProgramme::description),
        column::integer("PANEL", 4, &EducationProgramme::panel_value),
        column::integer("ENJOY", 4, &EducationProgramme::enjoyment),
        column::real("RSPEED", 11, 2, &EducationProgramme::research_speed),
        column::real("RMINCOST", 11, 2, &EducationProgramme::research_min_cost),
        column::real("RMAXCOST", 11, 2, &EducationProgramme::research_max_cost),
    }};

void EducationRes::init() {
    deinit();
    kinds.load(education_kind_columns);
    // The programmes need this object as context for their KIND column; the kinds refer to no
    // other table and go without.
    programmes.load(education_columns, this);
}

void EducationRes::deinit() {
    programmes.clear();
    kinds.clear();
}

// An index with no programme answers false, as does a programme whose research speed is zero or
// less.
bool EducationRes::needs_research(int i) const {
    const EducationProgramme* p = get_programme(i);
    return p && p->research_speed > 0;
}
