// The controlling terminal as the key reader and the line editor share it on
// POSIX: opened once, one set of signal handlers, the settings found before
// each key read or edited line and the mode in force during it, and the
// waits for its bytes.
#pragma once

#include <termios.h>

#include <string>

namespace telquin::terminal {

// What waitcode returns besides a byte: no byte within the time given, and
// a wait broken by a signal (a continue after a stop, or a resize).
inline constexpr int timedout = -3;
inline constexpr int interrupted = -4;

// The controlling terminal (/dev/tty), opened at the first call with the
// signal handlers installed; -1 when there is none.
int descriptor();

// Saves the settings found and marks a mode as in force, so that a fatal
// signal or a stop puts the found ones back and a continue brings the mode
// back. The mode is the found settings until adoptmode or setmode says else.
bool savefound();

// Takes the settings in force now (those the line editor has made) as the
// mode to bring back after a stop.
void adoptmode();

// Puts mode in force as the mode of the current read; false when refused.
bool setmode(const termios& mode);

// Sets the mode of the key reader: the found settings with echo and
// canonical mode off, so that each byte is read as it comes.
bool setkeymode();

// Sets the mode of a program that takes every key itself (the finder): the
// key reader's, with the signal keys off too, so that Ctrl-C and Ctrl-Z
// arrive as keys.
bool setrawkeymode();

// Whether a byte of the terminal can be read now, without a wait.
bool inputready();

// Puts the found settings back, and bracketed paste off; does nothing when
// no mode is in force.
void restorefound();

// Switches the terminal's bracketed paste on for as long as the mode is in
// force: a stop or a fatal signal switches it off, a continue on again.
void startpaste();

// What a Ctrl-C (SIGINT) writes to the terminal before the program dies by
// it, as the terminal's own echo shows the key, while a line is edited; an
// empty text for nothing. At most 63 bytes.
void setinterruptecho(const std::string& text);

// Waits at most timeout milliseconds (-1: no limit) for one byte of the
// terminal and returns it (0 to 255), timedout, interrupted, or nokey when
// its input has ended or failed. With watchoutput, a standard output pipe
// whose reader goes ends the wait with readergone.
int waitcode(int timeout, bool watchoutput);

// A code that the key reader read after a key press but that belongs to no
// key of it: the first typed-ahead key, for whoever reads next; -1 for none.
int takepending();
void putpending(int code);

// Whether the program was continued after a stop, or the window resized,
// since the last call; each clears its flag.
bool takecontinued();
bool takeresized();

}  // namespace telquin::terminal
