// The score sheet of the last test: appended to the record card's file or printed.
#pragma once

enum SheetOutput {
    sheet_save,  // appended to the file that the pupil's sheet_file_name names
    sheet_print, // printed
};
void output_score_sheet(SheetOutput output);
// Builds the sheet of the last test into sheet (size bytes); line breaks are LF CR.
void format_score_sheet(char* sheet, int size);
