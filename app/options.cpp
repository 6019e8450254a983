/*
 * Turns the argument list into an Options value in one pass from left to right, and holds the
 * usage text. ParseOptions stops at the first problem and returns it in ParseResult::error, which
 * main prints together with Usage(). Only the form of a value is checked here, such as whole
 * numbers and the notification payload; folders, screen names and the language are stored as typed
 * for later code to judge. A repeated option overwrites its earlier value, except --screens, which
 * adds to the list.
 */
#include "app/options.h"

#include <charconv>

#include "platform/notifications/local_notifications.h"

namespace app {
namespace {

// Accepts the text only if the number uses all of it: "12" passes, while "12x" stops at the x and
// fails. Empty text, leading spaces, a plus sign and values too large for T fail too.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

// The exit codes in the text repeat the kExit constants of run.h and must change with them. The
// text ends in a newline, as callers print it without adding one.
std::string Usage() {
  return "usage: wordgame [options]\n"
         "  --headless          run without a window\n"
         "  --frames N          stop after N frames\n"
         "  --data-dir DIR      keep saves and logs in DIR\n"
         "  --resources DIR     read the game's resources from DIR\n"
         "  --seed N            seed every random draw\n"
         "  --screenshot FILE   write the frame after --frames N to FILE (PNG) and exit\n"
         "  --autoplay N        play N levels through the game flow (headless)\n"
         "  --gallery DIR       render every named screen to DIR/NAME.png (headless) and exit\n"
         "  --screens A,B       with --gallery or --check-text-fit: only these screens\n"
         "  --check-text-fit    lay the gallery's screens out (in --lang, else EN, ES, FR and DE) and\n"
         "                      report every text that is cut or runs past its label, then exit\n"
         "  --lang L            with --gallery: show the screens in language L (EN, ES, FR, DE; another\n"
         "                      is a usage error that names them)\n"
         "  --notification-payload JSON  start as if opened from a notification with this payload\n"
         "  --dev               developer tools in the level (the cheat panel)\n"
         "  --video-capture     the level as recorded for videos: only the fade-in, a finger on drags\n"
         "  --help              show this text\n"
         "Without a display the game runs headless and says so. One data folder belongs to one\n"
         "running game at a time.\n"
         "exit codes: 0 done; 1 a failure during the run (a screenshot or gallery screen not\n"
         "written, a stalled autoplay); 2 a usage error (a bad option, or a data folder that cannot\n"
         "be used); 3 essential assets missing; 4 the game is already running with this data folder\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves the loop's own index past it, so the value is
    // not read again as an option. At the end of the list it sets the error and returns null, and
    // each caller then returns at once.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        r.error = a + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dev") {
      o.developer = true;
    } else if (a == "--video-capture") {
      o.video_capture = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      auto* v = value("a number of frames");
      if (!v) return r;
      // Negative counts are refused because -1 is the default that means no limit. Zero is
      // allowed: RunHeadless then stops before its first step.
      if (!ParseNumber(*v, o.frames) || o.frames < 0) {
        r.error = "--frames needs a whole number of frames, not '" + *v + "'";
        return r;
      }
    } else if (a == "--seed") {
      auto* v = value("a number");
      if (!v) return r;
      // Parsed into a local so that o.seed stays unset unless the whole text is valid; SetUpGame
      // seeds only when it is set. The type is unsigned, so "-5" is refused.
      uint64_t seed = 0;
      if (!ParseNumber(*v, seed)) {
        r.error = "--seed needs a whole number, not '" + *v + "'";
        return r;
      }
      o.seed = seed;
    } else if (a == "--autoplay") {
      auto* v = value("a number of levels");
      if (!v) return r;
      if (!ParseNumber(*v, o.autoplay) || o.autoplay < 0) {
        r.error = "--autoplay needs a whole number of levels, not '" + *v + "'";
        return r;
      }
    } else if (a == "--data-dir") {
      auto* v = value("a folder");
      if (!v) return r;
      o.data_dir = *v;
    } else if (a == "--resources") {
      auto* v = value("a folder");
      if (!v) return r;
      o.resources_dir = *v;
    } else if (a == "--screenshot") {
      auto* v = value("a file name");
      if (!v) return r;
      o.screenshot = *v;
    } else if (a == "--gallery") {
      auto* v = value("a folder");
      if (!v) return r;
      o.gallery_dir = *v;
    } else if (a == "--check-text-fit") {
      o.check_text_fit = true;
    } else if (a == "--screens") {
      auto* v = value("a comma-separated list of screen names");
      if (!v) return r;
      size_t start = 0;
      // Splits at commas and skips empty names: "A,,B" gives A at 0, nothing at 2 and B at 3, then
      // start becomes 5, past the size of 4, and the loop ends. Using the size when no comma is
      // left matters, since npos + 1 would wrap to 0 and start over.
      while (start <= v->size()) {
        size_t comma = v->find(',', start);
        if (comma == std::string::npos) comma = v->size();
        if (comma > start) o.gallery_screens.push_back(v->substr(start, comma - start));
        start = comma + 1;
      }
    } else if (a == "--notification-payload") {
      auto* v = value("a notification payload (JSON)");
      if (!v) return r;
      // Checked here so that a bad payload ends as a usage error before the game is set up; a good
      // one is kept as its original text.
      const std::string problem = platform::notifications::PayloadError(*v);
      if (!problem.empty()) {
        r.error = "--notification-payload: " + problem;
        return r;
      }
      o.notification_payload = *v;
    } else if (a == "--lang") {
      auto* v = value("a language");
      if (!v) return r;
      // Not checked here: Run resolves it with GalleryLanguageCode and returns kExitUsage if that
      // fails.
      o.lang = *v;
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  return r;
}

}  // namespace app
