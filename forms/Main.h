#pragma once

// Start-up, and the way back in after Logout: opens the database, computes the totals, signs
// a user in and shows the main window. Any failure is shown in one message and ends the
// program; so does closing the log-in dialog, silently.
void Main();
