/*
 * Collects raw mouse, touch, key and text events and turns them into the input state of one frame.
 * The feed calls only append to a pending queue, and BeginFrame later applies that queue in order
 * to the shared InputState, which the reading calls look at. The window variants first map the
 * point to screen coordinates and swallow presses that start outside the screen's area. BeginFrame
 * also hands captured key presses to their callbacks and mirrors mouse and touch into each other,
 * so both can be read either way. The end of the code translates between key names and key codes.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "engine/core/reset.h"
#include "engine/screen/screen.h"
#include "engine/ui/ui_system.h"

namespace eng {
namespace {

constexpr int kButtons = 3;
constexpr int kKeys = 512;

// One fed event, waiting in the queue until BeginFrame applies it.
struct Event {
  enum Kind { MouseMove, MouseButton, Wheel, TouchEv, Key, Text } kind;
  // Holds the button, the finger id or the key number, depending on kind.
  int code = 0;
  bool down = false;
  // A screen position, except for Wheel, where it carries the scroll delta.
  Vec2 pos;
  TouchPhase phase = TouchPhase::Began;
  std::string text;
};

// A real finger as BeginFrame tracks it. prev is its position at the start of the frame, so pos -
// prev is the frame's movement, and start stays where the finger came down.
struct TouchRec {
  int id = 0;
  Vec2 pos, prev, start;
  TouchPhase phase = TouchPhase::Began;
};

struct InputState {
  std::vector<Event> pending;
  // mousePress is where button 0 last went down; it becomes rawPosition of the touch that the
  // mouse stands in for.
  Vec2 mouse, mousePrev, mousePress;
  bool mouseUsed = false;
  // down and up last one frame, while held stays set from press to release.
  std::array<bool, kButtons> held{}, down{}, up{};
  // The effective flags of button 0 when a real touch drives it.
  bool touchDriven = false;
  bool tHeld = false, tDown = false, tUp = false;
  Vec2 scroll;
  std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
  std::string text;
  // Real fingers in the order they came down, kept across frames. The front one drives button 0.
  // The public list, touches, is rebuilt from this in each BeginFrame.
  std::vector<TouchRec> real;
  std::vector<Touch> touches;
  // Set by ResetInputAxes and cleared by the next BeginFrame. It masks buttons, keys and scroll
  // when they are read; the stored state stays intact, so a button still held reads as held again
  // next frame.
  bool reset = false;
  // Key captures, oldest first, and the keys whose press a capture took (hidden until released).
  struct KeyCapture {
    int id;
    int key;
    std::function<void()> onPress;
  };
  std::vector<KeyCapture> captures;
  // Ids start at 1, so 0 can serve callers as "no capture".
  int nextCapture = 1;
  std::array<bool, kKeys> keyTaken{};
  // Window presses and fingers that began outside the screen's area: ignored until released.
  std::array<bool, kButtons> outsidePress{};
  std::set<int> outsideFingers;
};

// Never destroyed: objects that outlive the engine (a simulated ad held by a static service) release
// their key captures from their destructors at exit, after function statics would be gone.
InputState& St() {
  static InputState& s = *new InputState;
  // Registered once, on first use. The reset assigns a fresh value to the same object, so
  // references returned earlier still point at the live state.
  static bool registered = OnReset([] { s = InputState{}; });
  (void)registered;
  return s;
}

// Maps a key code to an index into the key arrays. None (0) and codes of 512 or more give -1,
// which the callers must check before indexing.
int KeyIndex(KeyCode k) {
  int i = static_cast<int>(k);
  return i > 0 && i < kKeys ? i : -1;
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }

void Queue(Event e) {
  St().pending.push_back(std::move(e));
  ui::EnsureFrameHooks();
}

}  // namespace

// ---- reading ----

Vec3 Input::mousePosition() { return {St().mouse.x, St().mouse.y, 0}; }
Vec2 Input::mouseScrollDelta() { return St().reset ? Vec2{} : St().scroll; }
bool Input::mouseUsed() { return St().mouseUsed; }
Vec2 Input::mouseDelta() { return St().mouse - St().mousePrev; }

bool Input::GetMouseButton(int b) {
  auto& s = St();
  if (!ValidButton(b) || s.reset) return false;
  // With a finger down, button 0 is the mouse's own flag or the finger's, so a mouse press is
  // still seen during a touch. Buttons 1 and 2 come from the mouse alone.
  if (b == 0 && s.touchDriven) return s.held[0] || s.tHeld;
  return s.held[b];
}

bool Input::GetMouseButtonDown(int b) {
  auto& s = St();
  if (!ValidButton(b) || s.reset) return false;
  if (b == 0 && s.touchDriven) return s.down[0] || s.tDown;
  return s.down[b];
}

bool Input::GetMouseButtonUp(int b) {
  auto& s = St();
  if (!ValidButton(b) || s.reset) return false;
  if (b == 0 && s.touchDriven) return s.up[0] || s.tUp;
  return s.up[b];
}

bool Input::GetKey(KeyCode k) {
  int i = KeyIndex(k);
  return i >= 0 && !St().reset && St().keyHeld[i] && !St().keyTaken[i];
}
bool Input::GetKeyDown(KeyCode k) {
  int i = KeyIndex(k);
  return i >= 0 && !St().reset && St().keyDown[i] && !St().keyTaken[i];
}
bool Input::GetKeyUp(KeyCode k) {
  int i = KeyIndex(k);
  return i >= 0 && !St().reset && St().keyUp[i] && !St().keyTaken[i];
}

namespace {
// Skips keys whose press went to a capture, so anyKey and anyKeyDown agree with GetKey and
// GetKeyDown about what is visible.
bool AnyVisibleKey(const std::array<bool, kKeys>& keys) {
  const auto& s = St();
  for (int k = 0; k < kKeys; ++k)
    if (keys[k] && !s.keyTaken[k]) return true;
  return false;
}
}  // namespace

bool Input::anyKey() {
  auto& s = St();
  if (s.reset) return false;
  // A finger also counts in the frame it lifts, because its record is dropped only at the next
  // BeginFrame.
  return AnyVisibleKey(s.keyHeld) || std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; }) ||
         !s.real.empty();
}

bool Input::anyKeyDown() {
  auto& s = St();
  if (s.reset) return false;
  return AnyVisibleKey(s.keyDown) || std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; }) || s.tDown;
}

const std::string& Input::inputString() { return St().text; }

int Input::touchCount() { return static_cast<int>(St().touches.size()); }

Touch Input::GetTouch(int index) {
  auto& t = St().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[index];
}

const std::vector<Touch>& Input::touches() { return St().touches; }

void Input::ResetInputAxes() { St().reset = true; }

int Input::CaptureKey(KeyCode key, std::function<void()> onPress) {
  auto& s = St();
  const int id = s.nextCapture++;
  // Appending keeps the list oldest first, and BeginFrame searches it from the back, so the newest
  // capture of a key wins. A key already held at this moment is not taken, since only a fresh
  // press is matched against captures.
  s.captures.push_back({id, static_cast<int>(key), std::move(onPress)});
  return id;
}

void Input::ReleaseKeyCapture(int id) {
  // An id that is not in the list removes nothing.
  std::erase_if(St().captures, [id](const InputState::KeyCapture& c) { return c.id == id; });
}

// ---- feeding ----

void Input::FeedMouseMove(Vec2 p) { Queue({Event::MouseMove, 0, false, p, {}, {}}); }
void Input::FeedMouseButton(int button, bool down, Vec2 p) { Queue({Event::MouseButton, button, down, p, {}, {}}); }
// The delta travels in the event's position field, and BeginFrame adds up all wheel events it
// applies in a frame.
void Input::FeedMouseWheel(Vec2 d) { Queue({Event::Wheel, 0, false, d, {}, {}}); }
void Input::FeedTouch(int id, TouchPhase phase, Vec2 p) { Queue({Event::TouchEv, id, false, p, phase, {}}); }
void Input::FeedKey(KeyCode k, bool down) { Queue({Event::Key, static_cast<int>(k), down, {}, {}, {}}); }
void Input::FeedText(std::string_view utf8) { Queue({Event::Text, 0, false, {}, {}, std::string(utf8)}); }

void Input::FeedWindowMouseMove(Vec2 w) { FeedMouseMove(Screen::WindowToScreen(w)); }

void Input::FeedWindowMouseButton(int button, bool down, Vec2 w) {
  auto& s = St();
  if (ValidButton(button)) {
    // Only the press is tested against the area. A release outside it passes on when the press
    // began inside, so a drag out of the area still ends.
    if (down && !Screen::windowArea().Contains(w)) {
      s.outsidePress[button] = true;
      return;
    }
    if (s.outsidePress[button]) {
      // The release (or a repeated press) of a press that began outside.
      if (!down) s.outsidePress[button] = false;
      return;
    }
  }
  FeedMouseButton(button, down, Screen::WindowToScreen(w));
}

void Input::FeedWindowTouch(int id, TouchPhase phase, Vec2 w) {
  auto& s = St();
  const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
  if (phase == TouchPhase::Began) {
    // A new begin starts the finger afresh, even if an earlier outside touch with the same id
    // never reported its end.
    s.outsideFingers.erase(id);
    if (!Screen::windowArea().Contains(w)) {
      s.outsideFingers.insert(id);
      return;
    }
  }
  // The finger stays ignored even when it moves into the area; its end is swallowed too and then
  // frees the id.
  if (s.outsideFingers.count(id)) {
    if (ends) s.outsideFingers.erase(id);
    return;
  }
  FeedTouch(id, phase, Screen::WindowToScreen(w));
}

void Input::ReleaseAll() {
  auto& s = St();
  // The queue is emptied before the releases are added, so they are the first things the next
  // BeginFrame applies. A press that was fed but not yet applied vanishes without a trace, as held
  // is not set for it.
  s.pending.clear();
  s.outsidePress.fill(false);
  s.outsideFingers.clear();
  // Releases go through the queue instead of clearing held directly, so the next frame reports a
  // proper up for each button and key, and Canceled for each finger.
  for (int b = 0; b < kButtons; ++b)
    if (s.held[b]) s.pending.push_back({Event::MouseButton, b, false, s.mouse, {}, {}});
  for (int k = 0; k < kKeys; ++k)
    if (s.keyHeld[k]) s.pending.push_back({Event::Key, k, false, {}, {}, {}});
  for (auto& t : s.real)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      s.pending.push_back({Event::TouchEv, t.id, false, t.pos, TouchPhase::Canceled, {}});
}

Vec2 Input::WindowToScreen(float x, float yFromTop) { return Screen::WindowToScreen({x, yFromTop}); }

// ---- frame ----

void Input::BeginFrame(float dt) {
  auto& s = St();
  // The order below matters: the one-frame flags are wiped and the old positions saved before
  // events are applied, and captures and touches are worked out from the result.
  s.reset = false;
  // A taken press is hidden up to and including the frame of its release.
  for (int k = 0; k < kKeys; ++k)
    if (s.keyTaken[k] && !s.keyHeld[k]) s.keyTaken[k] = false;
  s.down.fill(false);
  s.up.fill(false);
  s.keyDown.fill(false);
  s.keyUp.fill(false);
  s.scroll = {};
  s.text.clear();
  s.mousePrev = s.mouse;
  std::erase_if(s.real, [](const TouchRec& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  // Stationary is the starting assumption; a finger whose position differs once the events are
  // applied is raised to Moved further down.
  for (auto& t : s.real) {
    t.prev = t.pos;
    t.phase = TouchPhase::Stationary;
  }

  // Apply the fed events in order. A second change of the same button, key or finger waits for the
  // next frame, together with everything fed after it, so no press is lost.
  std::array<bool, kButtons> buttonChanged{};
  std::set<int> keyChanged, fingerChanged;
  // Counts the events applied. If down, up, down of one button arrive together, the first frame
  // takes the down and stops at the up, the second takes the up, and the third takes the last
  // down.
  size_t used = 0;
  for (; used < s.pending.size(); ++used) {
    const Event& e = s.pending[used];
    // A break inside the switch leaves only the switch, so this flag carries the stop out to the
    // loop.
    bool conflict = false;
    switch (e.kind) {
      case Event::MouseMove:
        s.mouse = e.pos;
        s.mouseUsed = true;
        break;
      case Event::MouseButton: {
        // An unknown button is consumed without effect; leaving it in the queue would block what
        // follows.
        if (!ValidButton(e.code)) break;
        if (buttonChanged[e.code]) {
          conflict = true;
          break;
        }
        s.mouse = e.pos;
        s.mouseUsed = true;
        // Only a real change of state sets the one-frame flags. A repeated down, or an up without
        // a press, just moves the pointer.
        if (e.down && !s.held[e.code]) {
          s.held[e.code] = true;
          s.down[e.code] = true;
          if (e.code == 0) s.mousePress = e.pos;
          buttonChanged[e.code] = true;
        } else if (!e.down && s.held[e.code]) {
          s.held[e.code] = false;
          s.up[e.code] = true;
          buttonChanged[e.code] = true;
        }
        break;
      }
      case Event::Wheel:
        s.scroll += e.pos;
        break;
      case Event::TouchEv: {
        auto it = std::find_if(s.real.begin(), s.real.end(), [&](const TouchRec& t) { return t.id == e.code; });
        if (e.phase == TouchPhase::Began) {
          // Also catches a finger that ended earlier in this same batch. Its new begin waits a
          // frame, by which time the ended record has been removed and a fresh one can be made.
          if (fingerChanged.count(e.code)) {
            conflict = true;
            break;
          }
          if (it != s.real.end()) {
            it->pos = e.pos;  // a repeated begin is a move
            break;
          }
          TouchRec t;
          t.id = e.code;
          t.pos = t.prev = t.start = e.pos;
          t.phase = TouchPhase::Began;
          s.real.push_back(t);
          fingerChanged.insert(e.code);
        } else if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
          // Moves of unknown fingers, and of fingers that already ended in this frame, are
          // dropped.
          if (it != s.real.end() && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled)
            it->pos = e.pos;
        } else {
          if (it == s.real.end()) break;
          // A finger that began in this batch must show Began for a frame before its end is
          // applied.
          if (fingerChanged.count(e.code)) {
            conflict = true;
            break;
          }
          it->pos = e.pos;
          it->phase = e.phase;
          fingerChanged.insert(e.code);
        }
        break;
      }
      case Event::Key: {
        int k = e.code;
        if (k <= 0 || k >= kKeys) break;
        if (keyChanged.count(k)) {
          conflict = true;
          break;
        }
        // Repeated downs of a held key change nothing, so keyDown is set just once per press.
        if (e.down && !s.keyHeld[k]) {
          s.keyHeld[k] = s.keyDown[k] = true;
          keyChanged.insert(k);
        } else if (!e.down && s.keyHeld[k]) {
          s.keyHeld[k] = false;
          s.keyUp[k] = true;
          keyChanged.insert(k);
        }
        break;
      }
      case Event::Text:
        s.text += e.text;
        break;
    }
    if (conflict) break;
  }
  // Keeps the event that caused the stop, and all after it, at the front of the queue for the next
  // frame.
  s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(used));

  // Presses of captured keys go to their capture; the callbacks run once the frame's state is
  // built, and may end captures.
  std::vector<std::function<void()>> taken;
  for (int k = 0; k < kKeys; ++k) {
    if (!s.keyDown[k]) continue;
    auto c = std::find_if(s.captures.rbegin(), s.captures.rend(), [k](const InputState::KeyCapture& c) { return c.key == k; });
    if (c == s.captures.rend()) continue;
    // Set before any callback runs, so the key already reads as up inside them.
    s.keyTaken[k] = true;
    taken.push_back(c->onPress);
  }

  // Phases and the public touch list.
  for (auto& t : s.real)
    if (t.phase == TouchPhase::Stationary && !(t.pos == t.prev)) t.phase = TouchPhase::Moved;
  s.touches.clear();
  s.touchDriven = false;
  s.tHeld = s.tDown = s.tUp = false;
  if (!s.real.empty()) {
    for (auto& r : s.real) {
      Touch t;
      t.fingerId = r.id;
      t.position = r.pos;
      t.rawPosition = r.start;
      // A finger can begin and move within one batch, which makes pos differ from prev; its first
      // frame still reports no movement.
      t.deltaPosition = r.phase == TouchPhase::Began ? Vec2{} : r.pos - r.prev;
      t.deltaTime = dt;
      t.phase = r.phase;
      s.touches.push_back(t);
    }
    // The first touch also acts as the primary mouse button.
    const TouchRec& primary = s.real.front();
    s.touchDriven = true;
    s.tDown = primary.phase == TouchPhase::Began;
    s.tUp = primary.phase == TouchPhase::Ended || primary.phase == TouchPhase::Canceled;
    s.tHeld = !s.tUp;
    // The pointer follows the first finger unless the mouse's own left button is down, in which
    // case the mouse keeps its position.
    if (!s.held[0]) s.mouse = primary.pos;
  } else if (s.held[0] || s.up[0]) {
    Touch t;
    t.fingerId = 0;
    t.position = s.mouse;
    t.rawPosition = s.mousePress;
    t.deltaTime = dt;
    t.fromMouse = true;
    if (s.down[0]) {
      t.phase = TouchPhase::Began;
    } else if (s.up[0]) {
      t.phase = TouchPhase::Ended;
      t.deltaPosition = s.mouse - s.mousePrev;
    } else {
      t.deltaPosition = s.mouse - s.mousePrev;
      t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    s.touches.push_back(t);
  }
  // Runs last, so callbacks read the finished state of this frame. Events they feed stay queued
  // until the next BeginFrame.
  for (auto& onPress : taken)
    if (onPress) onPress();
}

// ---- key names ----

namespace {
struct NamedKey {
  const char* name;
  KeyCode key;
};
// Several names may share a key. KeyName returns the first match, so Escape gives "Escape" and not
// "AC Back"; the order of such entries matters.
constexpr NamedKey kNamed[] = {
    {"Escape", KeyCode::Escape}, {"AC Back", KeyCode::Escape}, {"Return", KeyCode::Return},
    {"Enter", KeyCode::Return}, {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
    {"Space", KeyCode::Space}, {"Delete", KeyCode::Delete}, {"Insert", KeyCode::Insert},
    {"Home", KeyCode::Home}, {"End", KeyCode::End}, {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown}, {"Up", KeyCode::UpArrow}, {"Down", KeyCode::DownArrow},
    {"Left", KeyCode::LeftArrow}, {"Right", KeyCode::RightArrow}, {"Left Shift", KeyCode::LeftShift},
    {"Right Shift", KeyCode::RightShift}, {"Left Ctrl", KeyCode::LeftControl},
    {"Right Ctrl", KeyCode::RightControl}, {"Left Alt", KeyCode::LeftAlt}, {"Right Alt", KeyCode::RightAlt},
    {"Keypad Enter", KeyCode::KeypadEnter}, {"Menu", KeyCode::Menu}, {"Pause", KeyCode::Pause},
};

// Compares without regard to letter case. The casts to unsigned char are needed because
// std::tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

KeyCode Input::KeyFromName(std::string_view name) {
  for (auto& n : kNamed)
    if (SameName(name, n.name)) return n.key;
  if (name.size() == 1) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    // Letters and digits are consecutive in KeyCode, so an offset is enough: "c" gives 97 + 2 =
    // 99, and "7" gives 48 + 7 = 55.
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  // A lone "F" has already been returned as the letter. "F12" gives n = 12 and so 282 + 11 = 293,
  // while "F13" falls through to None.
  if ((name.size() == 2 || name.size() == 3) && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return KeyCode::None;
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
  }
  // "Keypad 5" gives 256 + 5 = 261. The size test comes first, so name[7] exists when it is read.
  if (name.size() == 8 && SameName(name.substr(0, 7), "Keypad ") && std::isdigit(static_cast<unsigned char>(name[7])))
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (name[7] - '0'));
  return KeyCode::None;
}

// The result points to a string literal, so it stays valid and must not be freed.
const char* Input::KeyName(KeyCode key) {
  for (auto& n : kNamed)
    if (n.key == key) return n.name;
  static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                  "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  int k = static_cast<int>(key);
  if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z)) return letters[k - static_cast<int>(KeyCode::A)];
  if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9))
    return digits[k - static_cast<int>(KeyCode::Alpha0)];
  return "None";
}

}  // namespace eng
