// The package in the test platform, in Firefox ESR, driven through WebDriver BiDi.
'use strict';
const test = require('node:test');
const { defineSessions } = require('./scorm_sessions.cjs');

defineSessions(test, 'firefox');
