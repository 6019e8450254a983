#pragma once
// What keeps a label's text from reading whole in a drawn frame, as a player sees it: another visible
// element over or under its glyphs, or a rounded pill whose ends the text runs into.
//
// The frame is its draw list (each command names the element that drew it). Per label:
//  - its ink is the ink boxes of its drawn glyphs (shadow and outline copies included), cut to the
//    command's clip rectangle; a label drawn with no visible ink is not looked at;
//  - its background is the topmost element drawn before it on the same root canvas whose bounds hold
//    the whole ink and that is visible under the ink's centre; what lies under the background is
//    hidden by it and not looked at;
//  - every other element of the same root canvas drawn after the background (before the label: under
//    its text; after: over it) whose visible pixels (the sprite's alpha times the vertex colour, above
//    kVisibleAlpha) meet a glyph's ink box is reported; another label meets it when their glyph boxes
//    intersect. An element of the label's own parents reads "runs past the edge of", others "overlaps"
//    (under) or "is covered by" (over);
//  - a background that is a rounded pill (a nine-sliced image whose rounded corners meet top and
//    bottom, so its ends are half-discs) holds its text between its caps: ink inside the radius-wide
//    strip at either end "runs into the rounded ends".
// Elements of other root canvases (a pop-up over a scene, a toast) are meant to cover what lies under
// them and are not counted; nor are veils covering most of the screen (dims, fades), see-through
// covers drawn over a label that hold its whole background (a control's dim while it waits), or world
// drawables (particles).
#include <string>
#include <vector>

#include "engine/ui/draw_list.h"

namespace eng {

class Text;

struct TextCover {
  const Text* label = nullptr;
  std::string fault;  // e.g. "is covered by Ring/Badge; runs into the rounded ends of Claim/Pill"
};

inline constexpr float kVisibleAlpha = 0.4f;

// One entry for each label of the list whose text is overlapped or runs into its pill's ends.
std::vector<TextCover> FindTextCovers(const DrawList& list);

}  // namespace eng
