// Interface widgets the HUD and the result screens set: rectangles placed by anchored position
// on a canvas that scales the 1080×1920 reference uniformly to fit the screen (the longer side
// grows, so anchors follow the real edges), canvas groups, aligned texts, plain and nine-slice images,
// shadow and outline effects, and buttons pressed by a release over them — unless something
// drawn on top of them catches the touch first. Each has its own header; this one brings them all,
// for the screens that set many of them.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventSystem.h"
#include "platform/ui/UISystem.h"
