// Published to micro-frontends through the shell's share scope; importing it
// registers the built-in field types, validators and controller modes.
import './fieldTypes/builtins/registerBuiltinFieldTypes';
import './validation/builtinValidators';

// Configuration document
export type * from './config/functionalConfig';
export { FUNCTIONAL_OPERATION_METHODS } from './config/functionalConfig';
export { isUnsafeOperationPath, parseFunctionalConfig } from './config/parseFunctionalConfig';

// Field types
export type * from './fieldTypes/fieldType';
export {
  coerceFieldValue,
  getFieldType,
  hasFieldType,
  listFieldTypes,
  registerFieldType,
} from './fieldTypes/fieldTypeRegistry';
export { defaultCurrencyOf, getOptionLabel, getOptionValues } from './fieldTypes/options';
export { isNumeric, readNumeric } from './fieldTypes/numbers';
export { parseIsoDate, type CalendarDate, type ParsedIsoDate } from './fieldTypes/dates';
export type { CurrencyValue } from './fieldTypes/builtins/numericTypes';

// Validators and the validation chains
export type * from './validation/fieldValidator';
export {
  getFieldValidator,
  hasFieldValidator,
  listFieldValidators,
  registerFieldValidator,
} from './validation/fieldValidatorRegistry';
export { applyFieldValidation, REGEX_MAX_INPUT_LENGTH } from './validation/applyFieldValidation';
export { findField, validateFieldValue, validateFieldValueAsync } from './validation/validationChain';
export {
  ASYNC_VALIDATION_DELAY_MS,
  createDebouncedFieldValidation,
  type AsyncValidationOutcome,
  type DebouncedFieldValidation,
} from './validation/debouncedFieldValidation';

// Controller modes
export {
  getAvailableOperations,
  getControllerMode,
  registerControllerMode,
  type ControllerModeDefinition,
} from './modes/controllerModes';

// Configurations and definition catalogs
export {
  CONFIG_LOAD_ERROR,
  DEFINITION_LOAD_ERROR,
  fetchDefinition,
  useDefinition,
  useFunctionalConfig,
  type DefinitionState,
  type FunctionalConfigState,
} from './loaders/documentLoaders';

// The functional service
export {
  buildFunctionalService,
  buildQueryString,
  lookupOperationIds,
  interpolatePath,
  type FunctionalParams,
  type FunctionalService,
  type ServiceClientResolver,
} from './service/buildFunctionalService';
export { createServiceResolver, functionalExtraHeaders } from './service/functionalServiceSetup';

// The controller
export {
  createFunctionalControllerCore,
  EXECUTE_ERROR_MESSAGE,
  LOAD_ERROR_MESSAGE,
  type ControllerInputs,
  type FunctionalController,
  type FunctionalControllerCore,
  type RecordSelection,
  type RecordStatus,
} from './controller/functionalControllerCore';
export { useFunctionalController } from './controller/useFunctionalController';
export { extractErrorMessage } from './controller/extractErrorMessage';
export { LIST_CACHE_COLLECTION, listCacheKey } from './controller/listCache';
export { buildDraftFromRow, buildNewDraft, searchRows, type Row } from './controller/rows';

// Providing the data
export {
  FunctionalDataProvider,
  useFunctionalData,
  useFunctionalDataOptional,
  type FunctionalDataContextValue,
} from './provider/FunctionalDataProvider';
export {
  appendFilter,
  functionalConfigUrl,
  useSecondaryDomain,
  type SecondaryDomainResult,
} from './provider/useSecondaryDomain';
export { useStableByKey } from './provider/useStableByKey';

// JSONPath
export { extractFieldValue, jsonpathFirst, jsonpathQuery } from './jsonpath/jsonpath';
