#pragma once

// What a screen reader learns of a TabStrip: a list of page tabs, each named by its text, the
// selected one marked, and each chosen by the reader's press action as by a click.
namespace TabStripAccessible {

// Makes Qt ask for the strip's accessible interface; once is enough, more do no harm.
void install();

} // namespace TabStripAccessible
