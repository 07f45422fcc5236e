// The package in the test platform, in Debian's chromium.
'use strict';
const test = require('node:test');
const { defineSessions } = require('./scorm_sessions.cjs');

defineSessions(test, 'chromium');
