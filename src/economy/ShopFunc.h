// The shop screen: one product per catalogue item with its icon, name and price. Buying pays from
// the money counter, grants the item and locks the product; an owned product offers WEAR instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Text;
class Button;
class Image;
class Template;

class ShopFunc : public Component {
public:
    Ref<Text> moneyCount;
    std::vector<const Template*> allProducts;
    std::vector<Ref<Button>> buyButtons;
    bool allowBuy = false;
    int32_t purchasesPrice = 0;

    // Presentation of each product row (entry i belongs to product i), filled from the item records.
    std::vector<Ref<Image>> productIcons;
    std::vector<Ref<Text>> productNames;
    std::vector<Ref<Text>> productPrices;    // the price, or OWNED once bought
    std::vector<Ref<GameObject>> priceCoins; // the coin beside a price
    std::vector<Ref<Button>> wearButtons;    // shown for owned products in place of the buy button
    std::vector<Ref<Text>> wearLabels;       // WEAR / WORN

    const char* TypeName() const override { return "ShopFunc"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;

    void ShopInit();
    void RenewMoneyCount();
    void GetPay(int32_t currentPrice);
    void GetItem(const Template* item);
    void DeactivateButton(Button* buyButton);
    void WriteLogPrice(const std::string& itemPrice);
    void WriteLogItem(const std::string& boughtItem);
    void WriteLogMoneyLeft(const std::string& moneyLeft);

    // A press on buy button i: pay, hand over, lock, in this order.
    void Buy(int32_t index);
    void Wear(int32_t index);
    void Close();

private:
    void RefreshRows();
};

}  // namespace tf
