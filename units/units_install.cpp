#include "units/units_install.h"

#include "units/script/unit_scripts.h"
#include "units/tasks/generic_tasks.h"
#include "units/tasks/task_catalogue.h"
#include "units/unit_answers.h"
#include "units/unit_sounds.h"

namespace {
UnitScripts scripts;
UnitAnswers answers;
UnitActorSounds sounds;
} // namespace

void install_units() {
    // The task catalogue comes first: the catalogues and task lists read at start-up name its tasks.
    build_task_catalogue();
    bind_unit_tasks();
    // The catalogues' conditions are parsed by the expression engine, the order description table names
    // built-in unit orders and the response rules name tasks of the catalogue.
    install_unit_script_side(&scripts);
    // The park world asks the units by id.
    install_unit_side(&answers);
    // The sound manager hears the units' actions, the animals' calls and the rides' vehicles.
    install_actor_sounds(&sounds);
}

void uninstall_units() {
    install_actor_sounds(nullptr);
    install_unit_side(nullptr);
    install_unit_script_side(nullptr);
    clear_task_catalogue();
}
