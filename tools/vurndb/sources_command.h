// vurndb sources: one known page of each web source, fetched through the configured path
// (the folder's mirelo.ini: sites, proxy, trust, connect-to mappings, time-outs) and read by
// the program's own reader of that page, so that a changed site shows in one command. Per
// source it prints whether the site answered (and why not), whether the page was read, and
// then the state of the portal's access throttle. Nothing is written: the pages are not
// counted against the throttle (one page per source is no bulk access, and counting would
// open the rest window that holds back the evening download for 35 minutes).
#pragma once

#include <string>

// Runs the command with the arguments after "sources"; folder ends in "/". Returns 0 when
// every source answered and its page was read, 9 when a page was not recognised (a changed
// site: the program must follow it), else 7 when a site did not answer or showed its
// restriction notice (try later), 2 for a usage error.
int SourcesCommand(const std::string& folder, int argc, char** argv);
