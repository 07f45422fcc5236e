// Reads what `tmux capture-pane -p -e` prints (text with SGR sequences) and answers questions
// about the cells, for the end-to-end tests:
//   capture_cells cell ROW COLUMN   prints "fg=F bg=B[ bold][ blink][ reverse]" (0-based; F and
//                                   B are colour numbers, r,g,b triples or "default")
//   capture_cells highlighted ROW   prints the text of the cells of ROW whose background
//                                   differs from that of the row's first cell, blanks trimmed
//   capture_cells changed BEFORE AFTER
//                                   compares two captures (files): prints the number of cells
//                                   whose glyph or look changed and the UTF-8 bytes of their
//                                   new glyphs
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Look {
    std::string fg = "default";
    std::string bg = "default";
    bool bold = false;
    bool blink = false;
    bool reverse = false;

    std::string text() const {
        std::string out = "fg=" + fg + " bg=" + bg;
        if (bold) {
            out += " bold";
        }
        if (blink) {
            out += " blink";
        }
        if (reverse) {
            out += " reverse";
        }
        return out;
    }
};

struct Cell {
    std::string glyph;
    Look look;
};

void apply_sgr(const std::string& parameters, Look* look) {
    std::vector<std::string> values;
    std::stringstream stream(parameters);
    std::string item;
    while (std::getline(stream, item, ';')) {
        values.push_back(item);
    }
    if (values.empty()) {
        values.push_back("0");
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const int v = std::atoi(values[i].c_str());
        auto extended = [&](std::string* target) {
            if (i + 2 < values.size() && values[i + 1] == "5") {
                *target = values[i + 2];
                i += 2;
            } else if (i + 4 < values.size() && values[i + 1] == "2") {
                *target = values[i + 2] + "," + values[i + 3] + "," + values[i + 4];
                i += 4;
            }
        };
        if (v == 0) {
            *look = Look();
        } else if (v == 1) {
            look->bold = true;
        } else if (v == 5) {
            look->blink = true;
        } else if (v == 7) {
            look->reverse = true;
        } else if (v == 22) {
            look->bold = false;
        } else if (v == 25) {
            look->blink = false;
        } else if (v == 27) {
            look->reverse = false;
        } else if (v >= 30 && v <= 37) {
            look->fg = std::to_string(v - 30);
        } else if (v == 38) {
            extended(&look->fg);
        } else if (v == 39) {
            look->fg = "default";
        } else if (v >= 40 && v <= 47) {
            look->bg = std::to_string(v - 40);
        } else if (v == 48) {
            extended(&look->bg);
        } else if (v == 49) {
            look->bg = "default";
        } else if (v >= 90 && v <= 97) {
            look->fg = std::to_string(v - 90 + 8);
        } else if (v >= 100 && v <= 107) {
            look->bg = std::to_string(v - 100 + 8);
        }
    }
}

std::vector<std::vector<Cell>> read_cells(std::istream& in) {
    std::vector<std::vector<Cell>> rows;
    std::string line;
    Look look;
    while (std::getline(in, line)) {
        std::vector<Cell> row;
        for (size_t i = 0; i < line.size();) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            if (c == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
                size_t end = i + 2;
                while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) {
                    ++end;
                }
                if (end < line.size() && line[end] == 'm') {
                    apply_sgr(line.substr(i + 2, end - i - 2), &look);
                }
                i = end + 1;
                continue;
            }
            size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            row.push_back({line.substr(i, length), look});
            i += length;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: capture_cells cell ROW COLUMN | highlighted ROW | changed BEFORE AFTER\n");
        return 2;
    }
    if (std::strcmp(argv[1], "changed") == 0 && argc == 4) {
        std::ifstream before_file(argv[2]);
        std::ifstream after_file(argv[3]);
        const auto before = read_cells(before_file);
        const auto after = read_cells(after_file);
        long cells = 0;
        long bytes = 0;
        for (size_t r = 0; r < after.size(); ++r) {
            for (size_t c = 0; c < after[r].size(); ++c) {
                const bool same = r < before.size() && c < before[r].size() &&
                                  before[r][c].glyph == after[r][c].glyph &&
                                  before[r][c].look.text() == after[r][c].look.text();
                if (!same) {
                    ++cells;
                    bytes += static_cast<long>(after[r][c].glyph.size());
                }
            }
        }
        std::printf("%ld %ld\n", cells, bytes);
        return 0;
    }
    const auto rows = read_cells(std::cin);
    const size_t row = static_cast<size_t>(std::atoi(argv[2]));
    if (row >= rows.size()) {
        std::printf("no such row\n");
        return 1;
    }
    if (std::strcmp(argv[1], "cell") == 0 && argc == 4) {
        const size_t column = static_cast<size_t>(std::atoi(argv[3]));
        if (column >= rows[row].size()) {
            std::printf("no such cell\n");
            return 1;
        }
        std::printf("%s\n", rows[row][column].look.text().c_str());
        return 0;
    }
    if (std::strcmp(argv[1], "highlighted") == 0 && !rows[row].empty()) {
        const Look& base = rows[row][0].look;
        std::string text;
        for (const Cell& cell : rows[row]) {
            if (cell.look.bg != base.bg || cell.look.reverse != base.reverse) {
                text += cell.glyph;
            }
        }
        const size_t first = text.find_first_not_of(' ');
        const size_t last = text.find_last_not_of(' ');
        std::printf("%s\n",
                    first == std::string::npos ? "" : text.substr(first, last - first + 1).c_str());
        return 0;
    }
    return 2;
}
