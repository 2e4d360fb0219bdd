#include "operations/install.h"

#include "operations/captures.h"
#include "operations/command.h"
#include "operations/contact.h"
#include "operations/couriers.h"
#include "operations/divisions.h"
#include "operations/messengers.h"

namespace korvanne {

void InstallOperationsRules(RuleHooks& h) {
    h.MarchToTheGuns = &MarchToTheGuns;
    h.CorpsCommand = &RunCorpsCommand;
    h.ContactAndSpotting = &ScoutAndContact;
    h.MoveDivision = &MoveDivision;
    h.Captures = &CapturesAt;
    h.OverrunLoneDivisions = &OverrunLoneDivisions;
    h.NightMarch = &NightMoveDivisions;
    h.MoveMessengers = &MoveMessengers;
    h.MoveCouriers = &MoveCouriers;
    h.MoveCorpsHeadquarters = &MoveCorpsHeadquarters;
    h.CountLocalReports = &CountLocalReports;
}

}  // namespace korvanne
