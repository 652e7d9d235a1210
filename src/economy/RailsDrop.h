// A drop source that hands items out in the configured fixed order (RailsDropSettings), starting
// again at the beginning after the last. The position lives in memory only: every start of the
// game begins at the configured index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Template;

class RailsDrop : public Component {
public:
    std::vector<const Template*> allRailsDropObjects;
    int32_t allRailsDropIndex = 0;

    const char* TypeName() const override { return "RailsDrop"; }
    void Start() override;

    void RailsDropInit();
    void GetItemRailFortuneWheel();
    void GetItemRailChest();
    void WriteLog(const std::string& dropMethod, const std::string& droppedItem);

    // The item of the last drop (null before the first): the screen that pressed the button shows it.
    const Template* lastDroppedItem = nullptr;

private:
    const Template* HandOut();
    void Advance();
};

}  // namespace tf
