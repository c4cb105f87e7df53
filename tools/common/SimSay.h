// How a simulator says what it does: one line "<program>: <text>" on the error stream.
#pragma once

#include <string>
#include <utility>

class SimSay {
public:
    explicit SimSay(std::string program) : m_program(std::move(program)) {}

    // One write per line: the unbuffered error stream would otherwise write each piece apart,
    // and lines of two threads could mix.
    void operator()(const std::string& line) const;

private:
    std::string m_program;
};
