#pragma once

#include <stdexcept>

// The connection to the application broke during a call; the entry point
// reports it with its own text and exits with status 1.
class TSCLICommunicationException : public std::runtime_error
{
public:
    TSCLICommunicationException()
        : std::runtime_error("lost the connection to Tessellarium")
    {
    }
};
