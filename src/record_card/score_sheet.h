// The score sheet of the last test: appended to the record card's file or printed.
#pragma once

// Mode 0 appends the sheet to the file that sheet_file_name names, mode 1 prints it.
void output_score_sheet(int mode);
// Builds the sheet of the last test into sheet (size bytes); line breaks are LF CR.
void format_score_sheet(char* sheet, int size);
