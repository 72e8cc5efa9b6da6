// GlGui: draws a frame's widget and immediate-mode GUI list (gui/DrawList.h) through Dear
// ImGui's draw lists, over the world. Text is DejaVu Sans from fonts-dejavu-core, laid out
// with ImGui's font (size, wrap at the rectangle's width, alignment inside it, clipped to it);
// rotated commands have their vertices turned by the drawing matrix.
#pragma once

#include "platform/gui/DrawList.h"
#include "platform/render/gl/GlRenderer.h"

struct ImFont;
struct ImDrawList;

namespace eng {

// Loads the UI font into ImGui's atlas; nullptr (ImGui's own font is used) when it is missing.
ImFont* loadUiFont(float pixels);
void drawGuiList(const DrawList& list, ImDrawList& out, GlTextures& textures, ImFont* font);

}  // namespace eng
