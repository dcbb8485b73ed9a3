#pragma once

// Ctrl+Z undoes the last change to the book, Ctrl+Shift+Z and Ctrl+Y redo it, in every window
// of the program. A text box with the focus keeps the keys for its own typing.
namespace UndoKeys {

// Once per program; later calls do nothing.
void install();

} // namespace UndoKeys
