#pragma once
// The scene "Shop" (ShopScreenUIController), assembled in code.
//
// Buttons by name, for scripts: "BtnBack", the tabs "BtnTabCoins", "BtnTabCrystals" and
// "BtnTabEnergyDrinks", and a pack's buy button "Buy_" + its purchase id ("Buy_coins_2500_crystals").

namespace sky {

inline constexpr const char* SHOP_SCENE = "Shop";

/// Registers the builder of "Shop" (and the pictures it names) with the engine.
void RegisterShopScene();

}  // namespace sky
