// A drop source that draws the won item from a table of percentages: a pool of 100 tickets, each
// item placed as many times as its percentage, shuffled by the draw itself. Used by the fortune
// wheel (its items are the wheel's sectors) and by single chests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Template;

class RandomItem : public Component {
public:
    std::vector<const Template*> items;
    std::vector<int32_t> eachItemProcentDrop;
    std::vector<int32_t> allRandomItemsKeeper = std::vector<int32_t>(100, 0);
    std::vector<int32_t> itemsLeftQuantity;

    const char* TypeName() const override { return "RandomItem"; }
    void Reflect(FieldReader& f) override;
    void Start() override;

    void ItemsQuantityInit();
    int32_t RandomDrop();
    void GetItemFortuneWheel();
    void GetItemChest();
    void WriteLog(const std::string& dropMethod, const std::string& droppedItem);

    // The item of the last drop (null before the first): the screen that pressed the button shows it.
    const Template* lastDroppedItem = nullptr;

private:
    const Template* DrawAndGrant();
};

}  // namespace tf
