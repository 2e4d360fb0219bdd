/*
 * Connects the supply rules to the rest of the program by storing five function addresses in a
 * RuleHooks table.
 */
#include "operations/supply_install.h"

#include "operations/supply.h"
#include "operations/supply_trains.h"

namespace korvanne {

// Must run before anything calls through these five entries; other hooks are left untouched.
void InstallSupplyRules(RuleHooks& hooks) {
    hooks.RollTownRequisitions = &RollTownRequisitions;
    hooks.ConsumeDivisionSupply = &ConsumeDivisionSupply;
    hooks.ReplenishCorpsSupplies = &ReplenishCorpsSupplies;
    hooks.MoveSupplyTrains = &MoveSupplyTrains;
    hooks.CaptureTownStocks = &CaptureTownStocks;
}

}  // namespace korvanne
