/*
 * Points the driver's hooks at the operations rules, so that the driver can call them through
 * RuleHooks; it only stores addresses and runs no rule itself.
 */
#include "operations/install.h"

#include "operations/captures.h"
#include "operations/command.h"
#include "operations/contact.h"
#include "operations/couriers.h"
#include "operations/divisions.h"
#include "operations/messengers.h"

namespace korvanne {

void InstallOperationsRules(RuleHooks& h) {
    // The order of these lines has no effect, but they must run before the hooks are used.
    h.MarchToTheGuns = &MarchToTheGuns;
    h.RunCorpsCommand = &RunCorpsCommand;
    h.ScoutAndContact = &ScoutAndContact;
    h.MoveDivision = &MoveDivision;
    h.CapturesAt = &CapturesAt;
    h.OverrunLoneDivisions = &OverrunLoneDivisions;
    h.NightMoveDivisions = &NightMoveDivisions;
    h.MoveMessengers = &MoveMessengers;
    h.MoveCouriers = &MoveCouriers;
    h.MoveCorpsHeadquarters = &MoveCorpsHeadquarters;
    h.CountLocalReports = &CountLocalReports;
}

}  // namespace korvanne
