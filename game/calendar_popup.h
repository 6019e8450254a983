#pragma once
// The calendar gift's pop-up ("CalendarGiftPopUp") in the game's look: a card with the first
// calendar's days in rows of three, the second calendar's next day under it when there is one, and
// a close button. Registering it makes the pop-up registry able to build it.
namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace game {

void RegisterCalendarPopUp(eng::Engine& engine);
eng::GameObject* BuildCalendarGiftPopUp();

}  // namespace game
