#pragma once

class TSCLIInvocationSender;

// The tool's main: interprets the command line, prints the result or the error
// with the short usage, and answers the exit status. Exceptions end the run
// with status 1 and a text without a newline.
int TSCLIEntryPoint(int argc, char **argv, TSCLIInvocationSender &sender);
